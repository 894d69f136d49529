-- Depot transfers: their numbers are unique (the save numbers them under a lock, the
-- index is the last guard), their lines are read by transfer, and their two legs in
-- Au00 are found by the transfer's key in cguid.
CREATE UNIQUE INDEX IF NOT EXISTS au00trans_num ON Au00Trans (num);
CREATE INDEX IF NOT EXISTS pu00trans_header ON pu00Trans (PGuid, num);
CREATE INDEX IF NOT EXISTS au00_counterparty ON Au00 (cguid);
