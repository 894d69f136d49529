-- The kept stock sums stay equal to the decimal sum of the lines: every sum is rounded
-- to three decimals whenever a trigger changes it, so the binary error of adding and
-- taking out amounts never accumulates. The triggers are those of 0002 with the
-- rounding added.
CREATE OR REPLACE FUNCTION stock_sums_apply(kind text, key varchar, factor float8)
RETURNS void AS $$
BEGIN
    IF kind = 'line' THEN
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               ROUND((factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
        FROM StockLines WHERE lineguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
            q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
    ELSIF kind = 'document' THEN
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               ROUND((factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
        FROM StockLines WHERE pguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
            q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
    ELSE
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               ROUND((factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
               ROUND((factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
        FROM StockLines WHERE matguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000,
            q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000;
    END IF;
END
$$ LANGUAGE plpgsql;
