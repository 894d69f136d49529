-- Repair cards: numbers are unique (new cards are numbered under the workshop's lock,
-- the index is the last guard); a card is found by its invoice and its customer, its
-- lines and accessories by card, parts by material and works by technician (reports).
CREATE UNIQUE INDEX IF NOT EXISTS conserving00_num ON Conserving00 (Num);
CREATE INDEX IF NOT EXISTS conserving00_bill ON Conserving00 (guidBill);
CREATE INDEX IF NOT EXISTS conserving00_customer ON Conserving00 (GuidCoustomer);
CREATE INDEX IF NOT EXISTS convpart00_card ON ConvPart00 (pguid, num);
CREATE INDEX IF NOT EXISTS charges00_card ON Charges00 (pguid, num);
CREATE INDEX IF NOT EXISTS additional00_card ON Additional00 (parentGuid, num);
CREATE INDEX IF NOT EXISTS convpart00_material ON ConvPart00 (matguid);
CREATE INDEX IF NOT EXISTS charges00_technician ON Charges00 (GuidFane);
