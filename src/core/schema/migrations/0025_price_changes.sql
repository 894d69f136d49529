-- The record of bulk price changes, repricings and their undoing: one row per run,
-- one line per changed price cell. The exchange rate of the last repricing is the
-- new rate of the latest run that carries rates, shared by every workstation.
CREATE TABLE IF NOT EXISTS PriceChange00 (
    guid ${GUID_KEY},
    num ${INT},
    kind ${INT},
    cdate ${DATETIME},
    userguid ${GUID},
    undoes ${GUID},
    oldrate ${FLOAT},
    newrate ${FLOAT},
    notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS PriceChangeLine00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    matguid ${GUID},
    col ${TEXT},
    oldval ${FLOAT},
    newval ${FLOAT}
);

CREATE UNIQUE INDEX IF NOT EXISTS pricechange00_num ON PriceChange00 (num);
CREATE INDEX IF NOT EXISTS pricechange00_undoes ON PriceChange00 (undoes);
-- The lines of a batch are always read or counted together.
CREATE INDEX IF NOT EXISTS pricechangeline00_batch ON PriceChangeLine00 (pguid);
