-- The lists of the order and invoice windows walk one side's documents of one ch in
-- num order, and their number searches look for one number among them; with orders a
-- small share of a side, the side's indexes alone would step over every invoice.
CREATE INDEX IF NOT EXISTS au00_side_ch_num ON Au00 (typef, ch, num);
CREATE INDEX IF NOT EXISTS au00_side_ch_ordernum ON Au00 (typef, ch, ordernum);
