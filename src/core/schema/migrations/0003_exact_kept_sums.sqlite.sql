-- The kept stock sums stay equal to the decimal sum of the lines: every sum is rounded
-- to three decimals whenever a trigger changes it, so the binary error of adding and
-- taking out amounts never accumulates. The triggers are those of 0002 with the
-- rounding added.
DROP TRIGGER IF EXISTS pu00_stock_insert;
DROP TRIGGER IF EXISTS pu00_stock_delete;
DROP TRIGGER IF EXISTS pu00_stock_update_before;
DROP TRIGGER IF EXISTS pu00_stock_update_after;
DROP TRIGGER IF EXISTS au00_stock_insert;
DROP TRIGGER IF EXISTS au00_stock_delete;
DROP TRIGGER IF EXISTS au00_stock_update_before;
DROP TRIGGER IF EXISTS au00_stock_update_after;
DROP TRIGGER IF EXISTS mat00_stock_insert_before;
DROP TRIGGER IF EXISTS mat00_stock_insert_after;
DROP TRIGGER IF EXISTS mat00_stock_delete_before;
DROP TRIGGER IF EXISTS mat00_stock_delete_after;
DROP TRIGGER IF EXISTS mat00_stock_units_before;
DROP TRIGGER IF EXISTS mat00_stock_units_after;
CREATE TRIGGER pu00_stock_insert AFTER INSERT ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE lineguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_stock_delete BEFORE DELETE ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE lineguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_stock_update_before BEFORE UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE lineguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER pu00_stock_update_after AFTER UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE lineguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_stock_insert AFTER INSERT ON Au00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE pguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_stock_delete BEFORE DELETE ON Au00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE pguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_stock_update_before BEFORE UPDATE OF typef, ch, guid ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE pguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER au00_stock_update_after AFTER UPDATE OF typef, ch, guid ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE pguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_insert_before BEFORE INSERT ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_insert_after AFTER INSERT ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_delete_before BEFORE DELETE ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_delete_after AFTER DELETE ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_units_before BEFORE UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((-1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;

CREATE TRIGGER mat00_stock_units_after AFTER UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
           ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
        q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
END;
