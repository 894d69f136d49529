/*
 * Converts depot transfers between their loaded form and a JSON object, and reads JSON back into a
 * TransferDraft. Reading rejects unknown keys and keys of the wrong type at the document level and
 * for each line. When a stored transfer is given, the draft starts from the stored header, and
 * JSON values replace it field by field. Lines are replaced only when "lines" is present.
 */
#include "trading/TransferJson.h"

#include "core/Numbers.h"
#include "trading/JsonFields.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace tavrix {

using namespace json_fields;

namespace {

// Messages are translated under the "TransferJson" context.
QString tr(const char* text) { return QCoreApplication::translate("TransferJson", text); }

// position is 1-based and appears in every message about the line. A missing "guid" yields an
// empty key, which makes the line new on save. A missing "num" yields 0, so the save assigns a
// number.
TransferLine lineFromJson(const QJsonObject& o, int position) {
    static const QSet<QString> known = {QStringLiteral("guid"),     QStringLiteral("num"),
                                        QStringLiteral("matguid"),  QStringLiteral("unitguid"),
                                        QStringLiteral("amount"),   QStringLiteral("notes")};
    const QString where = tr("في السطر %1").arg(position);
    refuseUnknown(o, known, where);
    TransferLine l;
    l.guid = guidField(o, QStringLiteral("guid"), {}, where);
    l.num = wholeField(o, QStringLiteral("num"), 0, where);
    l.material = guidField(o, QStringLiteral("matguid"), {}, where);
    // A line must name both a material and a unit; either missing throws with the line's position.
    if (l.material.isNone()) throw UserError(tr("السطر %1 بلا مادة (\"matguid\")").arg(position));
    l.unit = guidField(o, QStringLiteral("unitguid"), {}, where);
    if (l.unit.isNone()) throw UserError(tr("السطر %1 بلا وحدة (\"unitguid\")").arg(position));
    // The draft keeps the amount as text, and the save parses it again, so the number is formatted
    // here instead of stored as a double.
    l.amount = formatNumber(numberField(o, QStringLiteral("amount"), 0, where));
    l.notes = textField(o, QStringLiteral("notes"), {}, where);
    return l;
}

}  // namespace

QJsonObject transferToJson(const LoadedTransfer& t) {
    QJsonArray lines;
    for (const LoadedTransferLine& l : t.lines)
        lines.append(QJsonObject{
            {QStringLiteral("guid"), l.guid.text()},
            {QStringLiteral("num"), l.num},
            {QStringLiteral("matguid"), l.material.text()},
            {QStringLiteral("unitguid"), l.unit.text()},
            {QStringLiteral("amount"), l.amount},
            {QStringLiteral("notes"), l.notes},
        });
    // A leg that does not exist is written as JSON null, not as the text of a null key.
    auto key = [](const Guid& g) { return g.isNull() ? QJsonValue() : QJsonValue(g.text()); };
    // An invalid date is written as null, so a draft read back from it is dated today on save.
    return QJsonObject{
        {QStringLiteral("kind"), transferKindName()},
        {QStringLiteral("guid"), t.guid.text()},
        {QStringLiteral("num"), t.num},
        {QStringLiteral("depguid1"), t.source.text()},
        {QStringLiteral("depguid2"), t.destination.text()},
        {QStringLiteral("datetrans"), t.date.isValid() ? QJsonValue(formatDate(t.date)) : QJsonValue()},
        {QStringLiteral("notes"), t.notes},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("legs"), QJsonObject{{QStringLiteral("out"), key(t.outLeg)},
                                             {QStringLiteral("in"), key(t.inLeg)}}},
    };
}

TransferDraft transferFromJson(const QJsonObject& o, const std::optional<LoadedTransfer>& stored) {
    static const QSet<QString> known = {
        QStringLiteral("kind"),      QStringLiteral("guid"),  QStringLiteral("num"),
        QStringLiteral("depguid1"),  QStringLiteral("depguid2"), QStringLiteral("datetrans"),
        QStringLiteral("notes"),     QStringLiteral("lines"), QStringLiteral("legs")};
    const QString where = tr("في المستند");
    refuseUnknown(o, known, where);
    // "kind" must be exactly the transfer kind name; a missing kind is rejected too.
    if (o.value(QStringLiteral("kind")).toString() != transferKindName()) badField(where, QStringLiteral("kind"));
    // "num" is read only to type-check it; the value is discarded, since the store assigns
    // numbers.
    wholeField(o, QStringLiteral("num"), 0, where);
    // "legs" is only type-checked; its content is never used.
    if (present(o, QStringLiteral("legs")) && !o.value(QStringLiteral("legs")).isObject())
        badField(where, QStringLiteral("legs"));

    TransferDraft d;
    // Header fields default to the stored values through the defaults passed to each field reader
    // below.
    if (stored) {
        d = stored->draft();
        d.lines.clear();  // stored lines the JSON leaves out stay as they are
    }
    d.source = guidField(o, QStringLiteral("depguid1"), d.source, where);
    d.destination = guidField(o, QStringLiteral("depguid2"), d.destination, where);
    // Without "datetrans" the date stays as stored, or invalid for a new transfer.
    if (const auto date = dateField(o, QStringLiteral("datetrans"), where)) d.date = *date;
    d.notes = textField(o, QStringLiteral("notes"), d.notes, where);
    if (present(o, QStringLiteral("lines"))) {
        if (!o.value(QStringLiteral("lines")).isArray()) badField(where, QStringLiteral("lines"));
        const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A non-object entry is reported with its 1-based position, as the line messages are.
            if (!lines[i].isObject()) badField(tr("في السطر %1").arg(i + 1), QStringLiteral("lines"));
            d.lines << lineFromJson(lines[i].toObject(), int(i + 1));
        }
    } else if (stored) {
        // The stored lines carry their keys, so the save sees them as updates with unchanged
        // values.
        d.lines = stored->draft().lines;  // nothing changes in the lines
    }
    return d;
}

}  // namespace tavrix
