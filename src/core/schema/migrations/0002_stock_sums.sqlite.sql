-- Triggers that keep StockSums00 in step with every change of the lines it sums:
-- each subtracts the affected lines as they stood before the change and adds them
-- as they stand after it.

CREATE TRIGGER pu00_stock_insert AFTER INSERT ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE lineguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER pu00_stock_delete BEFORE DELETE ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE lineguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER pu00_stock_update_before BEFORE UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE lineguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER pu00_stock_update_after AFTER UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE lineguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER au00_stock_insert AFTER INSERT ON Au00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE pguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER au00_stock_delete BEFORE DELETE ON Au00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE pguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER au00_stock_update_before BEFORE UPDATE OF typef, ch, guid ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE pguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER au00_stock_update_after AFTER UPDATE OF typef, ch, guid ON Au00 WHEN OLD.typef IS NOT NEW.typef OR OLD.ch IS NOT NEW.ch OR OLD.guid IS NOT NEW.guid
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE pguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_insert_before BEFORE INSERT ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_insert_after AFTER INSERT ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_delete_before BEFORE DELETE ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_delete_after AFTER DELETE ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_units_before BEFORE UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           -1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           -1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = OLD.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;

CREATE TRIGGER mat00_stock_units_after AFTER UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
BEGIN
    INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
    SELECT matguid, depguid,
           1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
           1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
    FROM StockLines WHERE matguid = NEW.guid
    GROUP BY matguid, depguid
    ON CONFLICT (matguid, depguid) DO UPDATE SET
        q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
        q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
END;
