-- Triggers that keep StockSums00 in step with every change of the lines it sums:
-- each subtracts the affected lines as they stood before the change and adds them as
-- they stand after it.
CREATE OR REPLACE FUNCTION stock_sums_apply(kind text, key varchar, factor float8)
RETURNS void AS $$
BEGIN
    IF kind = 'line' THEN
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
        FROM StockLines WHERE lineguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
            q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
    ELSIF kind = 'document' THEN
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
        FROM StockLines WHERE pguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
            q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
    ELSE
        INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts)
        SELECT matguid, depguid,
               factor * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END),
               factor * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)
        FROM StockLines WHERE matguid = key
        GROUP BY matguid, depguid
        ON CONFLICT (matguid, depguid) DO UPDATE SET
            q1 = StockSums00.q1 + excluded.q1, q2 = StockSums00.q2 + excluded.q2,
            q3 = StockSums00.q3 + excluded.q3, gifts = StockSums00.gifts + excluded.gifts;
    END IF;
END
$$ LANGUAGE plpgsql;

-- TG_ARGV[0] names what the changed row is: a line, a document or a material. Before
-- a change the row's lines are taken out as they stand, after it they are put back.
CREATE OR REPLACE FUNCTION stock_sums_trigger() RETURNS trigger AS $$
BEGIN
    IF TG_WHEN = 'BEFORE' THEN
        IF TG_OP = 'INSERT' THEN
            PERFORM stock_sums_apply(TG_ARGV[0], NEW.guid, -1.0);
            RETURN NEW;
        END IF;
        PERFORM stock_sums_apply(TG_ARGV[0], OLD.guid, -1.0);
        IF TG_OP = 'DELETE' THEN
            RETURN OLD;
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        PERFORM stock_sums_apply(TG_ARGV[0], OLD.guid, 1.0);
    ELSE
        PERFORM stock_sums_apply(TG_ARGV[0], NEW.guid, 1.0);
    END IF;
    RETURN NULL;
END
$$ LANGUAGE plpgsql;

CREATE TRIGGER pu00_stock_insert AFTER INSERT ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');
CREATE TRIGGER pu00_stock_delete BEFORE DELETE ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');
CREATE TRIGGER pu00_stock_update_before
    BEFORE UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');
CREATE TRIGGER pu00_stock_update_after
    AFTER UPDATE OF pguid, matguid, depGuid, unitguid, nunit, amount, geft ON pu00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('line');

CREATE TRIGGER au00_stock_insert AFTER INSERT ON Au00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('document');
CREATE TRIGGER au00_stock_delete BEFORE DELETE ON Au00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('document');
CREATE TRIGGER au00_stock_update_before BEFORE UPDATE OF typef, ch, guid ON Au00
    FOR EACH ROW
    WHEN (OLD.typef IS DISTINCT FROM NEW.typef OR OLD.ch IS DISTINCT FROM NEW.ch
          OR OLD.guid IS DISTINCT FROM NEW.guid)
    EXECUTE FUNCTION stock_sums_trigger('document');
CREATE TRIGGER au00_stock_update_after AFTER UPDATE OF typef, ch, guid ON Au00
    FOR EACH ROW
    WHEN (OLD.typef IS DISTINCT FROM NEW.typef OR OLD.ch IS DISTINCT FROM NEW.ch
          OR OLD.guid IS DISTINCT FROM NEW.guid)
    EXECUTE FUNCTION stock_sums_trigger('document');

CREATE TRIGGER mat00_stock_insert_before BEFORE INSERT ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
CREATE TRIGGER mat00_stock_insert_after AFTER INSERT ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
CREATE TRIGGER mat00_stock_delete_before BEFORE DELETE ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
CREATE TRIGGER mat00_stock_delete_after AFTER DELETE ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
CREATE TRIGGER mat00_stock_units_before BEFORE UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
CREATE TRIGGER mat00_stock_units_after AFTER UPDATE OF guid, u1guid, u2guid, u3guid ON mat00
    FOR EACH ROW EXECUTE FUNCTION stock_sums_trigger('material');
