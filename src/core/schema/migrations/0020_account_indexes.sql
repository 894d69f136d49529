-- Indexes the account balances, statements and credit bills rely on: documents by
-- counterparty and side, payments by account and date.
CREATE INDEX IF NOT EXISTS au00_account_side ON Au00 (cguid, typef, ch, typepay);
CREATE INDEX IF NOT EXISTS payt00_account_date ON PayT00 (pguid, pdate);
CREATE INDEX IF NOT EXISTS payt00_date ON PayT00 (pdate);
