-- The tables with an open bill, for the table map's colours: the open bills alone,
-- in table and number order, without a pass over every bill of the tables.
CREATE INDEX IF NOT EXISTS foodau00_open_table ON FoodAu00 (IsOpen, NumTable, Num);
