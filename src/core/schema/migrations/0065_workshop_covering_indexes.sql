-- The workshop's period reports (the technicians' dues, the part expenses, the wages in
-- the profit) sum the works and parts of a set of cards. With the figures they sum in
-- the card's index, each card's rows are read from the index alone instead of being
-- looked up one by one in the table; the index still gives a card's rows in order.
DROP INDEX IF EXISTS charges00_card;
CREATE INDEX charges00_card ON Charges00 (pguid, num, GuidFane, amount);
DROP INDEX IF EXISTS convpart00_card;
CREATE INDEX convpart00_card ON ConvPart00 (pguid, num, matguid, amount);
