-- Indexes the cash box, the sundry expenses and the supplier-customer report rely on:
-- cash documents by date, adjustments and expenses by date, kinds and expenses in
-- their list order, links by supplier in the order they were made.
CREATE INDEX IF NOT EXISTS au00_cash_date ON Au00 (typepay, ch, chdate);
CREATE INDEX IF NOT EXISTS upbox00_date ON UpBox00 (DateUp);
CREATE INDEX IF NOT EXISTS sundres_pay00_date ON Sundres_Pay00 (sdate);
CREATE INDEX IF NOT EXISTS sundres_pay00_list ON Sundres_Pay00 (snum, sdate);
CREATE INDEX IF NOT EXISTS sundres00_snum ON Sundres00 (snum);
CREATE INDEX IF NOT EXISTS connect_table_sup ON Connect_Table (SupGuid, num);
