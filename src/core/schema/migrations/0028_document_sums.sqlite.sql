CREATE TRIGGER IF NOT EXISTS pu00_docsum_insert AFTER INSERT ON pu00
BEGIN
    DELETE FROM DocumentSums00 WHERE guid = NEW.pguid;
END;
CREATE TRIGGER IF NOT EXISTS pu00_docsum_delete AFTER DELETE ON pu00
BEGIN
    DELETE FROM DocumentSums00 WHERE guid = OLD.pguid;
END;
CREATE TRIGGER IF NOT EXISTS pu00_docsum_update AFTER UPDATE OF pguid, amount, price, bdisc, currval ON pu00
BEGIN
    DELETE FROM DocumentSums00 WHERE guid = OLD.pguid OR guid = NEW.pguid;
END;
CREATE TRIGGER IF NOT EXISTS au00_docsum_delete AFTER DELETE ON Au00
BEGIN
    DELETE FROM DocumentSums00 WHERE guid = OLD.guid;
END;
