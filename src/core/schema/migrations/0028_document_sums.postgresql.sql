CREATE OR REPLACE FUNCTION document_sums_forget() RETURNS trigger AS $$
BEGIN
    IF TG_TABLE_NAME = 'au00' THEN
        DELETE FROM DocumentSums00 WHERE guid = OLD.guid;
        RETURN NULL;
    END IF;
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM DocumentSums00 WHERE guid = OLD.pguid;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        DELETE FROM DocumentSums00 WHERE guid = NEW.pguid;
    END IF;
    RETURN NULL;
END
$$ LANGUAGE plpgsql;

DROP TRIGGER IF EXISTS pu00_docsum_change ON pu00;
CREATE TRIGGER pu00_docsum_change AFTER INSERT OR DELETE ON pu00
    FOR EACH ROW EXECUTE FUNCTION document_sums_forget();
DROP TRIGGER IF EXISTS pu00_docsum_update ON pu00;
CREATE TRIGGER pu00_docsum_update AFTER UPDATE OF pguid, amount, price, bdisc, currval ON pu00
    FOR EACH ROW EXECUTE FUNCTION document_sums_forget();
DROP TRIGGER IF EXISTS au00_docsum_delete ON Au00;
CREATE TRIGGER au00_docsum_delete AFTER DELETE ON Au00
    FOR EACH ROW EXECUTE FUNCTION document_sums_forget();
