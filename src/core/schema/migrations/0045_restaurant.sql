-- The restaurant's bills: one number per bill, the open bill of a table found by its
-- table, the bills not yet posted, the lines of a bill and the bills of a dish.
CREATE UNIQUE INDEX IF NOT EXISTS foodau00_num ON FoodAu00 (Num);
CREATE INDEX IF NOT EXISTS foodau00_table_open ON FoodAu00 (NumTable, IsOpen);
CREATE INDEX IF NOT EXISTS foodau00_travel_open ON FoodAu00 (IsTravel, IsOpen);
CREATE INDEX IF NOT EXISTS foodau00_bdate ON FoodAu00 (BDate);
CREATE INDEX IF NOT EXISTS foodbu00_parent ON FoodBu00 (ParentGuid);
CREATE INDEX IF NOT EXISTS foodbu00_mat ON FoodBu00 (matguid);

-- The number of dining tables, apart from the workshop's delivery days that shared
-- EndTimeValue with it; a new shop starts with one table, as EndTimeValue did.
ALTER TABLE Option_Table ADD COLUMN NumTables INTEGER DEFAULT 1;
UPDATE Option_Table SET NumTables = EndTimeValue;
