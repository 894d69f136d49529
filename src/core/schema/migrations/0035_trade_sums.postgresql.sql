-- The kept purchase and sale sums on PostgreSQL. No view and no trigger bound to a
-- line column: a later change of a column's type must not find them in its way, so the
-- lines are selected inside the functions, and the update triggers look at the columns
-- that count themselves.
INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(value)) * 1000) / 1000
FROM (SELECT p.guid AS lineguid,
                   p.pguid AS pguid,
                   COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                   COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                   COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                   CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                             AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                        THEN 1 ELSE 0 END AS purchase,
                   CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                   COALESCE(p.amount, 0) AS amount,
                   COALESCE(p.geft, 0) AS geft,
                   ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                          - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                            * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
            FROM pu00 p
            JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
            WHERE TRUE) l
WHERE purchase = 1
GROUP BY matguid, unitguid;

INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(geft)) * 1000) / 1000
FROM (SELECT p.guid AS lineguid,
                   p.pguid AS pguid,
                   COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                   COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                   COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                   CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                             AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                        THEN 1 ELSE 0 END AS purchase,
                   CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                   COALESCE(p.amount, 0) AS amount,
                   COALESCE(p.geft, 0) AS geft,
                   ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                          - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                            * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
            FROM pu00 p
            JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
            WHERE TRUE) l
WHERE sale = 1
GROUP BY matguid, depguid, unitguid;

CREATE OR REPLACE FUNCTION trade_sums_apply(kind text, key varchar, factor float8)
RETURNS void AS $$
BEGIN
    IF kind = 'line' THEN
        INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
        SELECT matguid, unitguid, ROUND((factor * SUM(amount)) * 1000) / 1000, ROUND((factor * SUM(value)) * 1000) / 1000
        FROM (SELECT p.guid AS lineguid,
                           p.pguid AS pguid,
                           COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                           COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                           COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                           CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                                     AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                                THEN 1 ELSE 0 END AS purchase,
                           CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                           COALESCE(p.amount, 0) AS amount,
                           COALESCE(p.geft, 0) AS geft,
                           ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                  - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                    * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
                    FROM pu00 p
                    JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
                    WHERE p.guid = key) l
        WHERE purchase = 1
        GROUP BY matguid, unitguid
        ON CONFLICT (matguid, unitguid) DO UPDATE SET
            amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
            value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
        INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
        SELECT matguid, depguid, unitguid, ROUND((factor * SUM(amount)) * 1000) / 1000, ROUND((factor * SUM(geft)) * 1000) / 1000
        FROM (SELECT p.guid AS lineguid,
                           p.pguid AS pguid,
                           COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                           COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                           COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                           CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                                     AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                                THEN 1 ELSE 0 END AS purchase,
                           CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                           COALESCE(p.amount, 0) AS amount,
                           COALESCE(p.geft, 0) AS geft,
                           ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                  - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                    * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
                    FROM pu00 p
                    JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
                    WHERE p.guid = key) l
        WHERE sale = 1
        GROUP BY matguid, depguid, unitguid
        ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
            amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
            gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
    ELSE
        INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
        SELECT matguid, unitguid, ROUND((factor * SUM(amount)) * 1000) / 1000, ROUND((factor * SUM(value)) * 1000) / 1000
        FROM (SELECT p.guid AS lineguid,
                           p.pguid AS pguid,
                           COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                           COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                           COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                           CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                                     AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                                THEN 1 ELSE 0 END AS purchase,
                           CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                           COALESCE(p.amount, 0) AS amount,
                           COALESCE(p.geft, 0) AS geft,
                           ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                  - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                    * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
                    FROM pu00 p
                    JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
                    WHERE p.pguid = key) l
        WHERE purchase = 1
        GROUP BY matguid, unitguid
        ON CONFLICT (matguid, unitguid) DO UPDATE SET
            amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
            value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
        INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
        SELECT matguid, depguid, unitguid, ROUND((factor * SUM(amount)) * 1000) / 1000, ROUND((factor * SUM(geft)) * 1000) / 1000
        FROM (SELECT p.guid AS lineguid,
                           p.pguid AS pguid,
                           COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
                           COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
                           COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
                           CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                                     AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4
                                THEN 1 ELSE 0 END AS purchase,
                           CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
                           COALESCE(p.amount, 0) AS amount,
                           COALESCE(p.geft, 0) AS geft,
                           ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                  - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
                                    * COALESCE(p.bdisc, 0) / 100) * 1000) / 1000 AS value
                    FROM pu00 p
                    JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1
                    WHERE p.pguid = key) l
        WHERE sale = 1
        GROUP BY matguid, depguid, unitguid
        ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
            amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
            gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
    END IF;
END
$$ LANGUAGE plpgsql;

-- TG_ARGV[0] names what the changed row is: a line or a document. Before a change its
-- lines are taken out as they stand, after it they are put back; an update that
-- changes nothing the sums depend on does neither.
CREATE OR REPLACE FUNCTION trade_sums_trigger() RETURNS trigger AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF TG_ARGV[0] = 'line' THEN
            IF (OLD.guid, OLD.pguid, OLD.matguid, OLD.depGuid, OLD.unitguid, OLD.amount, OLD.price, OLD.bdisc,
                OLD.currval, OLD.geft)
               IS NOT DISTINCT FROM
               (NEW.guid, NEW.pguid, NEW.matguid, NEW.depGuid, NEW.unitguid, NEW.amount, NEW.price, NEW.bdisc,
                NEW.currval, NEW.geft) THEN
                RETURN NEW;
            END IF;
        ELSIF (OLD.guid, OLD.typef, OLD.ch, OLD.cguid, OLD.num)
              IS NOT DISTINCT FROM (NEW.guid, NEW.typef, NEW.ch, NEW.cguid, NEW.num) THEN
            RETURN NEW;
        END IF;
    END IF;
    IF TG_WHEN = 'BEFORE' THEN
        PERFORM trade_sums_apply(TG_ARGV[0], OLD.guid, -1.0);
        IF TG_OP = 'DELETE' THEN
            RETURN OLD;
        END IF;
        RETURN NEW;
    END IF;
    PERFORM trade_sums_apply(TG_ARGV[0], NEW.guid, 1.0);
    RETURN NULL;
END
$$ LANGUAGE plpgsql;

CREATE TRIGGER pu00_tradesum_insert AFTER INSERT ON pu00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('line');
CREATE TRIGGER pu00_tradesum_delete BEFORE DELETE ON pu00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('line');
CREATE TRIGGER pu00_tradesum_update_before BEFORE UPDATE ON pu00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('line');
CREATE TRIGGER pu00_tradesum_update_after AFTER UPDATE ON pu00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('line');

CREATE TRIGGER au00_tradesum_insert AFTER INSERT ON Au00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('document');
CREATE TRIGGER au00_tradesum_delete BEFORE DELETE ON Au00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('document');
CREATE TRIGGER au00_tradesum_update_before BEFORE UPDATE ON Au00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('document');
CREATE TRIGGER au00_tradesum_update_after AFTER UPDATE ON Au00
    FOR EACH ROW EXECUTE FUNCTION trade_sums_trigger('document');
