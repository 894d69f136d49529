-- The workshop's catalogue: technicians, works and faults keep one number each (new
-- entries are numbered under the workshop's lock, the index is the last guard); faults
-- are listed per device, fault defaults per fault and accessory defaults per device.
-- The card search filters cards by delivery date and by model.
CREATE UNIQUE INDEX IF NOT EXISTS fanie_table00_fnum ON Fanie_Table00 (fnum);
CREATE UNIQUE INDEX IF NOT EXISTS work_table00_wnum ON Work_Table00 (wnum);
CREATE UNIQUE INDEX IF NOT EXISTS problem00_num ON Problem00 (num);
CREATE INDEX IF NOT EXISTS problem00_device ON Problem00 (MatGuid, num);
CREATE INDEX IF NOT EXISTS constconspart00_problem ON ConstConsPart00 (ProblemGuid, num);
CREATE INDEX IF NOT EXISTS constconswork00_problem ON ConstConsWork00 (ProblemGuid, num);
CREATE INDEX IF NOT EXISTS constconsadditional00_device ON ConstConsAdditional00 (MatGuid, num);
CREATE INDEX IF NOT EXISTS conserving00_fdate ON Conserving00 (fdate, Num);
CREATE INDEX IF NOT EXISTS conserving00_model ON Conserving00 (MatGuid, Num);
