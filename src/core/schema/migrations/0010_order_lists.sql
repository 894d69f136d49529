-- The lists of the order and invoice windows walk one side's documents of one ch in
-- num order; with orders a small share of a side, the side's num index alone would
-- step over every invoice to find them.
CREATE INDEX IF NOT EXISTS au00_side_ch_num ON Au00 (typef, ch, num);
