-- All-time sums the reports read instead of every line: per material and line unit,
-- the purchases' amounts and values (the average purchase cost), and per material,
-- line depot and unit, the sale side's amounts and gifts (what was ever sold of a lot).
-- They are kept by unit key, not by the material's unit classes, so a change of a
-- material's units or factors never makes them stale: a report applies the factors of
-- the moment. A line's value is its converted value less its discount, to three
-- decimals; every sum is rounded to three decimals whenever it changes, so it stays the
-- exact decimal sum of its lines. Triggers keep them in the same transaction as every
-- change of a line or of the header fields that decide where a line counts.
CREATE TABLE IF NOT EXISTS PurchaseSums00 (
    guid ${GUID_KEY},
    matguid ${GUID},
    unitguid ${GUID},
    amount ${FLOAT},
    value ${FLOAT},
    UNIQUE (matguid, unitguid)
);

CREATE TABLE IF NOT EXISTS SoldSums00 (
    guid ${GUID_KEY},
    matguid ${GUID},
    depguid ${GUID},
    unitguid ${GUID},
    amount ${FLOAT},
    gifts ${FLOAT},
    UNIQUE (matguid, depguid, unitguid)
);
