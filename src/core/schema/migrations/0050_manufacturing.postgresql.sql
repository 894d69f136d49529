-- A gift can be a fraction (converting 2.5 kg of a material writes a gift of 2.5): the
-- gift columns become floating. The view of the stock sums and the line triggers that
-- name the column are taken away for the change and put back as they were.
DROP TRIGGER IF EXISTS pu00_stock_update_before ON pu00;
DROP TRIGGER IF EXISTS pu00_stock_update_after ON pu00;
DROP VIEW IF EXISTS StockLines;

ALTER TABLE pu00 ALTER COLUMN geft TYPE DOUBLE PRECISION;
ALTER TABLE Puyear00 ALTER COLUMN geft TYPE DOUBLE PRECISION;

CREATE VIEW StockLines AS
SELECT p.guid AS lineguid,
       p.pguid AS pguid,
       COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
       COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
       CASE WHEN a.typef = 0 THEN 1.0 ELSE -1.0 END AS sign,
       CASE WHEN COALESCE(TRIM(p.nunit), '') = '' OR p.unitguid = m.u1guid THEN 1
            WHEN p.unitguid = m.u2guid THEN 2
            WHEN p.unitguid = m.u3guid THEN 3
            ELSE 0 END AS unitclass,
       COALESCE(p.amount, 0) AS amount,
       COALESCE(p.geft, 0) AS geft
FROM pu00 p
JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
LEFT JOIN mat00 m ON m.guid = p.matguid;

CREATE TRIGGER pu00_stock_update_before
    BEFORE UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');
CREATE TRIGGER pu00_stock_update_after
    AFTER UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');
