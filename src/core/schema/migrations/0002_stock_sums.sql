-- The computed stock quantity kept up to date: per material and line depot, the
-- signed sums of the invoice lines' amounts in each of the material's three units and
-- of their gifts. Lines of orders, and lines in a unit the material does not have,
-- add nothing. The quantity is q1 + q2 * fact2 + q3 * fact3 (+ gifts), read with the
-- material's factors of the moment. Triggers keep the sums in the same transaction as
-- every change of a line, a header or a material's units.
CREATE TABLE IF NOT EXISTS StockSums00 (
    guid ${GUID_KEY},
    matguid ${GUID},
    depguid ${GUID},
    q1 ${FLOAT},
    q2 ${FLOAT},
    q3 ${FLOAT},
    gifts ${FLOAT},
    UNIQUE (matguid, depguid)
);

-- Every invoice line with its sign (typef 0 brings goods in) and the class of its unit:
-- 1 the first unit (or no unit name), 2 and 3 the others, 0 a unit the material does
-- not have.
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

INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
SELECT matguid, depguid,
       SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
       SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
       SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
       SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
FROM StockLines
GROUP BY matguid, depguid;
