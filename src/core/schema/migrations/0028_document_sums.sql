-- The sum of each document's line values (every line's net value to three decimals),
-- kept so that balances, the cash box and reports read one row per document instead
-- of every line. The program's document save writes it in the same unit of work as
-- the lines; the triggers below drop it whenever a line changes by any other way, and
-- a document without a kept sum is summed from its lines. So a kept sum is never
-- stale: it is there and right, or it is not there.
CREATE TABLE IF NOT EXISTS DocumentSums00 (
    guid ${GUID_TYPE} PRIMARY KEY,
    lines ${FLOAT} NOT NULL
);
