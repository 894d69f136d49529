-- Kept figures are rounded to three decimals whenever they change (the triggers of
-- this version, the stock balance upsert): recompute the kept sums from the lines and
-- round the balances once, so figures carried over from before start exact.
DELETE FROM StockSums00;

INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
SELECT matguid, depguid,
       ROUND((SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
       ROUND((SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
       ROUND((SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000,
       ROUND((SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000
FROM StockLines
GROUP BY matguid, depguid;

UPDATE MaterialAmounts00 SET amount = ROUND((amount) * 1000) / 1000;
