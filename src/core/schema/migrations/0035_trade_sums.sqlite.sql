-- Every invoice line with where it counts: `purchase` 1 for a purchase from a supplier
-- (opening stock, sales returns and transfer legs aside), `sale` 1 for every line of
-- the sale side.
CREATE VIEW TradeSumLines AS
SELECT p.guid AS lineguid,
       p.pguid AS pguid,
       COALESCE(p.matguid, '{00000000-0000-0000-0000-000000000000}') AS matguid,
       COALESCE(p.depGuid, '{00000000-0000-0000-0000-000000000000}') AS depguid,
       COALESCE(p.unitguid, '{00000000-0000-0000-0000-000000000000}') AS unitguid,
       CASE WHEN a.typef = 0 AND a.cguid <> '{00000000-0000-0000-0000-000000000000}'
                 AND a.cguid <> '{00000000-0000-0000-0000-000000000001}' AND a.num <> -4 THEN 1 ELSE 0 END AS purchase,
       CASE WHEN a.typef = 1 THEN 1 ELSE 0 END AS sale,
       COALESCE(p.amount, 0) AS amount,
       COALESCE(p.geft, 0) AS geft,
       ROUND((COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1)
              - COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 1) * COALESCE(p.bdisc, 0) / 100)
             * 1000) / 1000 AS value
FROM pu00 p
JOIN Au00 a ON a.guid = p.pguid AND a.ch = 1;

INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
SELECT matguid, unitguid, ROUND((SUM(amount)) * 1000) / 1000, ROUND((SUM(value)) * 1000) / 1000
FROM TradeSumLines WHERE purchase = 1
GROUP BY matguid, unitguid;

INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
SELECT matguid, depguid, unitguid, ROUND((SUM(amount)) * 1000) / 1000, ROUND((SUM(geft)) * 1000) / 1000
FROM TradeSumLines WHERE sale = 1
GROUP BY matguid, depguid, unitguid;

-- Triggers of the kept purchase and sale sums: before a change the affected lines are
-- taken out as they stand, after it they are put back as they stand.

CREATE TRIGGER pu00_tradesum_insert AFTER INSERT ON pu00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = NEW.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = NEW.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_tradesum_delete BEFORE DELETE ON pu00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = OLD.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = OLD.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_tradesum_update_before BEFORE UPDATE OF pguid, matguid, depGuid, unitguid, amount, price, bdisc, currval, geft ON pu00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = OLD.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = OLD.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_tradesum_update_after AFTER UPDATE OF pguid, matguid, depGuid, unitguid, amount, price, bdisc, currval, geft ON pu00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = NEW.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE lineguid = NEW.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_tradesum_insert AFTER INSERT ON Au00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = NEW.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = NEW.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_tradesum_delete BEFORE DELETE ON Au00
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = OLD.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = OLD.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_tradesum_update_before BEFORE UPDATE OF typef, ch, guid, cguid, num ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid OR OLD.cguid IS NOT NEW.cguid OR OLD.num IS NOT NEW.num
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = OLD.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((-1.0 * SUM(amount)) * 1000) / 1000, ROUND((-1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = OLD.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_tradesum_update_after AFTER UPDATE OF typef, ch, guid, cguid, num ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid OR OLD.cguid IS NOT NEW.cguid OR OLD.num IS NOT NEW.num
BEGIN
    INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value)
    SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(value)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = NEW.guid AND purchase = 1
    GROUP BY matguid, unitguid
    ON CONFLICT (matguid, unitguid) DO UPDATE SET
        amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000,
        value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000;
    INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts)
    SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, ROUND((1.0 * SUM(geft)) * 1000) / 1000
    FROM TradeSumLines WHERE pguid = NEW.guid AND sale = 1
    GROUP BY matguid, depguid, unitguid
    ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET
        amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000,
        gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000;
END;
