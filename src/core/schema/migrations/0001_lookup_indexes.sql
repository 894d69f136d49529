-- Indexes the lookups, document loading and stock computations rely on.
CREATE INDEX IF NOT EXISTS pu00_mat_depot ON pu00 (matguid, depGuid);
CREATE INDEX IF NOT EXISTS pu00_header ON pu00 (pguid);
CREATE INDEX IF NOT EXISTS au00_side_num ON Au00 (typef, num);
CREATE INDEX IF NOT EXISTS au00_side_ordernum ON Au00 (typef, ordernum);
CREATE INDEX IF NOT EXISTS au00_date ON Au00 (chdate);
CREATE INDEX IF NOT EXISTS mat00_matnum ON mat00 (matnum);
CREATE INDEX IF NOT EXISTS mat00_category ON mat00 (catguid);
CREATE INDEX IF NOT EXISTS barcode00_code ON Barcode00 (Barcode);
CREATE INDEX IF NOT EXISTS barcode00_material ON Barcode00 (parentGuid);
CREATE INDEX IF NOT EXISTS customer00_kind_nnum ON Customer00 (Customer, nnum);
CREATE INDEX IF NOT EXISTS treeview_category ON TreeView (CatGuidGuid);
CREATE INDEX IF NOT EXISTS payt00_account ON PayT00 (pguid);
CREATE INDEX IF NOT EXISTS conserving00_state ON Conserving00 (WorkStat, FromDate);
CREATE INDEX IF NOT EXISTS users_name ON users (username);
