-- Bills of materials are read by material and their components by definition; the
-- conversions report reads conversions by date (and by the manufactured material).
CREATE INDEX IF NOT EXISTS buildmat_matguid ON BuildMat (matguid);
CREATE INDEX IF NOT EXISTS subbuildmat_masteguid ON SubBuildMat (Masteguid, num);
CREATE INDEX IF NOT EXISTS subbuildmat_matguid ON SubBuildMat (matguid);
CREATE INDEX IF NOT EXISTS convert_table_condate ON Convert_Table (condate, num);
CREATE INDEX IF NOT EXISTS convert_table_matguid2 ON Convert_Table (matguid2, condate, num);
