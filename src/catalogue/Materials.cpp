/*
 * Loads, saves and deletes materials in mat00 with their barcode rows in Barcode00, working
 * through MaterialDraft, whose fields hold the card's text. load reads kColumns by position,
 * formats numbers and numbers the barcode lines. save trims and checks the text, parses it, then
 * inserts or updates the material and its barcode lines in one write transaction holding the
 * materials lock. Deletion runs in its own transaction and is refused while a document line or a
 * bill of materials names the material.
 */
#include "catalogue/Materials.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

#include "catalogue/Lookups.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("MaterialStore", text);
}

// load reads these by position: 0 key; 1 to 3 number, name and category; 10 to 12 unit names; 13
// to 15 unit keys; 16 and 17 factors; 18 to 20 purchase, 21 to 23 half-wholesale and 24 to 26
// retail prices; 27 the default unit.
const QString kColumns = QStringLiteral(
    "guid, matnum, matname, catguid, valdate, indper, lbp, maxm, minm, consump, unit1, unit2, "
    "unit3, u1guid, u2guid, u3guid, fact2, fact3, price1, price2, price3, priceH1, priceH2, "
    "priceH3, salp, salp2, salp3, CBVirt");

QString text(const QSqlQuery& q, int i) {
    return q.value(i).toString().trimmed();
}
QString number(const QSqlQuery& q, int i) {
    return formatNumber(q.value(i).toDouble());
}

// Turns card text into an int, or refuses the save with a message naming the field.
int wholeField(const QString& value, const QString& label) {
    const auto n = parseWholeNumber(value);
    if (!n) throw UserError(materialMessages::notWholeNumber(label));
    return *n;
}

// With emptyIsOne the text goes through parseRate, otherwise through parseNumber; either failure
// refuses the save and names the field.
double numberField(const QString& value, const QString& label, bool emptyIsOne = false) {
    const auto n = emptyIsOne ? parseRate(value) : parseNumber(value);
    if (!n) throw UserError(materialMessages::notNumber(label));
    return *n;
}

// Any unit other than 1 or 2 gets the third unit's label.
QString unitLabel(int unit) {
    switch (unit) {
        case 1:
            return tr("الوحدة الاساسية");
        case 2:
            return tr("الوحدة الثانية");
        default:
            return tr("الوحدة الثالثة");
    }
}

}  // namespace

namespace materialMessages {
QString numberMissing() {
    return tr("ادخل باركود المادة");
}
QString nameMissing() {
    return tr("ادخل اسم المادة");
}
QString categoryMissing() {
    return tr("ادخل الصنف");
}
QString unit1Missing() {
    return tr("ادخل معلومات الوحدة الاساسية");
}
QString unit2Missing() {
    return tr("ادخل معلومات الوحدة الثانية");
}
QString factor2Missing() {
    return tr("ادخل عامل التحويل للوحدة الثانية");
}
QString unit3Missing() {
    return tr("ادخل معلومات الوحدة الثالثة");
}
QString factor3Missing() {
    return tr("ادخل عامل التحويل للوحدة الثالثة");
}
QString numberExists() {
    return tr("هذا الرقم موجود");
}
QString barcodeExists() {
    return tr("هذا الباركود موجود");
}
QString notWholeNumber(const QString& field) {
    return tr("ادخل في حقل \"%1\" عدداً صحيحاً: بلا فاصلة عشرية، وعشرة أرقام على الأكثر").arg(field);
}
QString notNumber(const QString& field) {
    return tr("القيمة في حقل \"%1\" ليست رقماً: ادخل أرقاماً ونقطة عشرية واحدة فقط").arg(field);
}
QString usedInBillsOfMaterials(const QString& name) {
    return tr("لا يمكن حذف المادة \"%1\" لأنها مذكورة في تعريف مادة مصنعة").arg(name);
}

QString usedOnDocuments(const QString& name) {
    return tr("لا يمكن حذف المادة \"%1\" لأنها مستخدمة في فواتير أو مستندات، وحذفها يترك "
              "تلك المستندات بلا مادة")
        .arg(name);
}
}  // namespace materialMessages

// Reads the decimal digits in order and skips every other character. The result is 0 when there is
// no digit or the value passes the int range. For example, "A-12b3" gives 123, and "99999999999"
// gives 0 once the running value exceeds 2147483647.
int numberKey(const QString& materialNumber) {
    qint64 value = 0;
    bool any = false;
    for (QChar c : materialNumber) {
        if (c < u'0' || c > u'9') continue;
        any = true;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max()) return 0;
    }
    return any ? int(value) : 0;
}

MaterialDraft MaterialStore::newDraft() {
    MaterialDraft d;
    // The row count plus one, such as "41" with 40 materials; that number may already be used,
    // which save then refuses.
    d.number =
        QString::number(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00")).toLongLong() + 1);
    d.validity = QDate::currentDate();
    d.defaultUnit = 1;
    d.customs = int(CustomsStatus::Duty);
    return d;
}

std::optional<MaterialDraft> MaterialStore::load(const Guid& guid) {
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT %1 FROM mat00 WHERE guid = ?").arg(kColumns), {guid});
    if (!q.next()) return std::nullopt;
    MaterialDraft d;
    d.guid = Guid::fromText(q.value(0).toString());
    d.number = text(q, 1);
    // Kept apart from the edited number; save's duplicate check and step both use the number as
    // loaded.
    d.loadedNumber = d.number;
    d.name = text(q, 2);
    d.category = Guid::fromText(q.value(3).toString());
    d.validity = parseDate(q.value(4).toString());
    d.manufacturingDays = QString::number(q.value(5).toInt());
    d.customs = q.value(6).toInt();
    d.maxLimit = QString::number(q.value(7).toInt());
    d.minLimit = QString::number(q.value(8).toInt());
    d.consumption = QString::number(q.value(9).toInt());
    for (int i = 0; i < 3; ++i) {
        d.unitNames[i] = text(q, 10 + i);
        d.unitGuids[i] = Guid::fromText(q.value(13 + i).toString());
        d.purchasePrices[i] = number(q, 18 + i);
        d.halfWholesalePrices[i] = number(q, 21 + i);
        d.retailPrices[i] = number(q, 24 + i);
    }
    d.factor2 = number(q, 16);
    d.factor3 = number(q, 17);
    // CBVirt holds the default unit; values outside 1 to 3 are pulled into that range.
    d.defaultUnit = std::clamp(q.value(27).toInt(), 1, 3);
    // Releases this result before the category name and barcode queries run.
    q.finish();
    d.categoryName = categoryName(d.category);

    QSqlQuery b =
        m_db.exec(QStringLiteral("SELECT guid, Barcode, Notes, UnitGuid, num FROM Barcode00 "
                                 "WHERE parentGuid = ? ORDER BY num, guid"),
                  {d.guid});
    int row = 0;
    while (b.next()) {
        BarcodeLine line;
        line.guid = Guid::fromText(b.value(0).toString());
        line.code = b.value(1).toString().trimmed();
        line.notes = b.value(2).toString().trimmed();
        line.unit = Guid::fromText(b.value(3).toString());
        line.row = ++row;  // shown in stored order, one after another from row 1
        // A line's unit name is that of the unit whose key it carries; a none or unmatched key
        // leaves it empty.
        for (int i = 0; i < 3; ++i)
            if (!line.unit.isNone() && line.unit == d.unitGuids[i]) line.unitName = d.unitNames[i];
        d.barcodes << line;
    }
    return d;
}

std::optional<MaterialDraft> MaterialStore::loadByCode(const QString& code) {
    // The exact material number is tried first, then a barcode; a code matching neither gives
    // nothing.
    const auto guid = resolveMaterialCode(m_db, code);
    if (!guid) return std::nullopt;
    return load(*guid);
}

std::optional<Guid> MaterialStore::step(Step step, const MaterialDraft* current) {
    std::optional<CardPosition> position;
    // Only a loaded material gives a position, using its number as loaded rather than as edited; a
    // new draft or no draft passes none.
    if (current && !current->guid.isNull())
        position = CardPosition{current->loadedNumber, current->guid};
    return stepThrough(m_db, QStringLiteral("mat00"), QStringLiteral("matnum"), {}, {}, step,
                       position);
}

QString MaterialStore::categoryName(const Guid& category) {
    if (category.isNone()) return {};
    return m_db.scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"), {category})
        .toString()
        .trimmed();
}

Guid MaterialStore::save(const MaterialDraft& d) {
    namespace msg = materialMessages;
    const QString number = d.number.trimmed();
    const QString name = d.name.trimmed();
    if (number.isEmpty()) throw UserError(msg::numberMissing());
    if (name.isEmpty()) throw UserError(msg::nameMissing());
    if (d.category.isNone()) throw UserError(msg::categoryMissing());
    if (d.unitNames[0].trimmed().isEmpty()) throw UserError(msg::unit1Missing());
    // The second and third units are required only when they are the default unit.
    if (d.defaultUnit == 2) {
        if (d.unitNames[1].trimmed().isEmpty()) throw UserError(msg::unit2Missing());
        if (d.factor2.trimmed().isEmpty()) throw UserError(msg::factor2Missing());
    }
    if (d.defaultUnit == 3) {
        if (d.unitNames[2].trimmed().isEmpty()) throw UserError(msg::unit3Missing());
        if (d.factor3.trimmed().isEmpty()) throw UserError(msg::factor3Missing());
    }

    // Every field is parsed before the transaction starts, so a bad value refuses the save without
    // touching the database.
    const int indper = wholeField(d.manufacturingDays, tr("مدة التصنيع"));
    const int maxm = wholeField(d.maxLimit, tr("الحد الاعلى"));
    const int minm = wholeField(d.minLimit, tr("الحد الادنى"));
    const int consump = wholeField(d.consumption, tr("Consumption"));
    const double fact2 = numberField(d.factor2, tr("عامل التحويل") + u' ' + unitLabel(2), true);
    const double fact3 = numberField(d.factor3, tr("عامل التحويل") + u' ' + unitLabel(3), true);
    std::array<double, 3> purchase{}, half{}, retail{};
    for (int i = 0; i < 3; ++i) {
        const QString unit = u' ' + unitLabel(i + 1);
        purchase[i] = numberField(d.purchasePrices[i], tr("سعر الشراء") + unit);
        half[i] = numberField(d.halfWholesalePrices[i], tr("نصف الجملة") + unit);
        retail[i] = numberField(d.retailPrices[i], tr("سعر المفرق") + unit);
    }
    const int defaultUnit = std::clamp(d.defaultUnit, 1, 3);
    // An invalid validity date is saved as today.
    const QDate validity = d.validity.isValid() ? d.validity : QDate::currentDate();

    // In the order of the columns of both statements below.
    const QVariantList values{name,
                              number,
                              validity,
                              indper,
                              std::clamp(d.customs, 0, 2),
                              d.category,
                              maxm,
                              minm,
                              d.unitNames[0].trimmed(),
                              d.unitNames[1].trimmed(),
                              d.unitNames[2].trimmed(),
                              fact2,
                              fact3,
                              purchase[0],
                              purchase[1],
                              purchase[2],
                              consump,
                              retail[0],
                              numberKey(number),
                              retail[1],
                              retail[2],
                              defaultUnit,
                              half[0],
                              half[1],
                              half[2]};
    // Each value pairs with the column at the same place: numberKey(number) fills mn and the
    // default unit fills CBVirt. The update splits this text on ", ", so that separator must stay.
    const QString columns = QStringLiteral(
        "matname, matnum, valdate, indper, lbp, catguid, maxm, minm, unit1, unit2, unit3, fact2, "
        "fact3, price1, price2, price3, consump, salp, mn, salp2, salp3, CBVirt, priceH1, priceH2, "
        "priceH3");

    return writeTransaction(m_db, [&] {
        holdTransactionLock(m_db, CatalogueTable::Materials);
        Guid material = d.guid;
        if (!material.isNull()) {
            // Rows holding the number as loaded are skipped, so keeping the number passes, while
            // taking another material's number is refused.
            if (!m_db.keptScalar(QStringLiteral("SELECT 1 FROM mat00 WHERE matnum = ? AND matnum <> ? LIMIT 1"),
                                 {number, d.loadedNumber.trimmed()})
                     .isNull())
                throw UserError(msg::numberExists());
            QStringList sets;
            for (const QString& c : columns.split(QStringLiteral(", ")))
                sets << c + QStringLiteral(" = ?");
            QVariantList params = values;
            params << material;
            QSqlQuery& q = m_db.kept(QStringLiteral("UPDATE mat00 SET %1 WHERE guid = ?").arg(sets.join(QStringLiteral(", "))));
            m_db.run(q, params);
            // No changed row means the key is gone; the save is refused rather than doing nothing.
            if (q.numRowsAffected() == 0)
                throw UserError(tr("لم تعد هذه المادة موجودة: ربما حذفها مستخدم آخر"));
        } else {
            // A new material's number must be unused both as a material number and as any barcode;
            // both cases give the barcode message.
            if (!m_db.keptScalar(QStringLiteral("SELECT 1 FROM mat00 WHERE matnum = ? LIMIT 1"), {number}).isNull() ||
                !m_db.keptScalar(QStringLiteral("SELECT 1 FROM Barcode00 WHERE Barcode = ? LIMIT 1"), {number})
                     .isNull())
                throw UserError(msg::barcodeExists());
            QStringList marks;
            for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
            material = Guid::fromText(
                m_db.keptScalar(QStringLiteral("INSERT INTO mat00(%1) VALUES(%2) RETURNING guid").arg(columns, marks.join(u',')),
                                values)
                    .toString());
        }

        // Kept statements: a save runs each once or a few times, and on a server each
        // statement prepared anew costs two more round trips.
        for (const BarcodeLine& line : d.barcodes) {
            // A null unit key is stored as Guid::zero().
            const Guid unit = line.unit.isNull() ? Guid::zero() : line.unit;
            // Existing lines are updated even when their code was cleared; new lines are inserted
            // only when they have a code, with their row as num.
            if (!line.guid.isNull()) {
                m_db.run(m_db.kept(QStringLiteral("UPDATE Barcode00 SET Barcode = ?, Notes = ?, UnitGuid = ? WHERE guid = ?")),
                         {line.code.trimmed(), line.notes.trimmed(), unit, line.guid});
            } else if (!line.code.trimmed().isEmpty()) {
                m_db.run(m_db.kept(QStringLiteral("INSERT INTO Barcode00(parentGuid, Barcode, Notes, UnitGuid, num) "
                                                  "VALUES(?, ?, ?, ?, ?)")),
                         {material, line.code.trimmed(), line.notes.trimmed(), unit, line.row});
            }
        }
        return material;
    });
}

// Gives three units, numbered 1 to 3, each with its name, key, purchase price and retail price. An
// unknown key gives an empty list, and the guard keeps only the first row.
QList<MaterialUnit> MaterialStore::units(const Guid& material) {
    QList<MaterialUnit> result;
    m_db.eachKept(QStringLiteral("SELECT unit1, unit2, unit3, u1guid, u2guid, u3guid, price1, "
                                 "price2, price3, salp, salp2, salp3 FROM mat00 WHERE guid = ?"),
                  {material}, [&](const QSqlQuery& q) {
                      if (!result.isEmpty()) return;
                      for (int i = 0; i < 3; ++i)
                          result << MaterialUnit{i + 1, q.value(i).toString().trimmed(),
                                                 Guid::fromText(q.value(3 + i).toString()), q.value(6 + i).toDouble(),
                                                 q.value(9 + i).toDouble()};
                  });
    return result;
}

void MaterialStore::deleteBarcode(const Guid& barcodeRow) {
    // Deletes one barcode row by its own key, outside a transaction; the material stays.
    m_db.exec(QStringLiteral("DELETE FROM Barcode00 WHERE guid = ?"), {barcodeRow});
}

bool MaterialStore::isUsedOnDocuments(const Guid& material) {
    // LIMIT 1 applies to the whole union, so the query stops at the first line found in any of the
    // three tables; finding none gives a null scalar.
    return !m_db.scalar(QStringLiteral("SELECT 1 FROM pu00 WHERE matguid = ? UNION ALL "
                                       "SELECT 1 FROM pu00Trans WHERE matguid = ? UNION ALL "
                                       "SELECT 1 FROM Puyear00 WHERE matguid = ? LIMIT 1"),
                        {material, material, material})
                .isNull();
}

void MaterialStore::remove(const Guid& material) {
    // Both checks and the deletes share one transaction. Documents are checked before bills of
    // materials, so a material named by both gets the document message. Barcodes are deleted
    // before their material.
    writeTransaction(m_db, [&] {
        if (isUsedOnDocuments(material)) {
            const QString name =
                m_db.scalar(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"), {material})
                    .toString()
                    .trimmed();
            throw UserError(materialMessages::usedOnDocuments(name));
        }
        // A bill of materials naming it, as the manufactured material or a component.
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM BuildMat WHERE matguid = ? UNION ALL "
                                        "SELECT 1 FROM SubBuildMat WHERE matguid = ? LIMIT 1"),
                         {material, material})
                 .isNull()) {
            const QString name =
                m_db.scalar(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"), {material})
                    .toString()
                    .trimmed();
            throw UserError(materialMessages::usedInBillsOfMaterials(name));
        }
        m_db.exec(QStringLiteral("DELETE FROM Barcode00 WHERE parentGuid = ?"), {material});
        m_db.exec(QStringLiteral("DELETE FROM mat00 WHERE guid = ?"), {material});
    });
}

}  // namespace tavrix::catalogue
