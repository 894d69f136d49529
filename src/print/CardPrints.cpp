/*
 * Builds two printouts for a maintenance card: a small sticker on envelope paper and a device
 * receipt on an 80 mm roll. Each one loads the card by its key and returns nothing when there is
 * no such card. Each reads the shop's address record for its header and prints without the brand
 * box or page numbers.
 */
#include "print/CardPrints.h"

#include "catalogue/Counterparties.h"
#include "core/Numbers.h"
#include "maintenance/CardStore.h"

#include <QCoreApplication>
#include <QStringList>

namespace tavrix::print {

namespace {
QString tr(const char* s) { return QCoreApplication::translate("CardPrints", s); }
}  // namespace

// The printed date is the `today` passed in, not a date stored on the card.
std::optional<Report> cardSticker(Database& db, const Guid& guid, const QDate& today) {
    const std::optional<LoadedCard> card = CardStore(db).load(guid);
    if (!card) return std::nullopt;
    const catalogue::StoreAddress shop = catalogue::StoreAddressStore(db).read();
    Report r;
    r.title = tr("ستيكر بطاقة صيانة");
    r.page = Paper::envelope9();
    r.brandBox = false;
    r.pageNumbers = false;
    r.header << textLine(shop.name, Style::title());
    r.header << fieldLine({field(tr("اسم الزبون"), card->customerName)});
    r.header << fieldLine({field(tr("رقم البطاقة"), card->num)});
    r.header << fieldLine({field(tr("التاريخ"), formatDate(today))});
    return r;
}

std::optional<Report> cardReceipt(Database& db, const Guid& guid) {
    const std::optional<LoadedCard> card = CardStore(db).load(guid);
    if (!card) return std::nullopt;
    const CardDraft& d = card->draft;
    const catalogue::StoreAddress shop = catalogue::StoreAddressStore(db).read();
    Report r;
    r.title = tr("وصل استلام جهاز");
    r.page = Paper::receiptRoll(80);
    r.brandBox = false;
    r.pageNumbers = false;
    // The receipt skips an empty shop name or address, whereas the sticker prints the name line
    // even when it is empty.
    if (!shop.name.isEmpty()) r.header << textLine(shop.name, Style::title());
    if (!shop.address.isEmpty()) r.header << textLine(shop.address, Style::centered());
    Style heading = Style::title();
    heading.scale = 1.3;
    Line title = textLine(tr("وصل استلام جهاز"), heading);
    title.gapBeforeMm = 2;
    title.ruleBelow = true;
    r.header << title;
    // Each receipt line gives its label a width of 1 and its value 1.8.
    auto line = [&](const QString& label, const QVariant& value) {
        r.header << fieldLine({field(label, value, 1, 1.8)});
    };
    line(tr("رقم البطاقة"), card->num);
    line(tr("تاريخ الاستلام"), formatDate(d.fromDate));
    line(tr("وقت الاستلام"), d.time.toString(QStringLiteral("HH:mm")));
    line(tr("اسم الزبون"), card->customerName);
    line(tr("الموبايل"), card->mobile);
    line(tr("الجهاز"), card->deviceName);
    line(tr("الماركة"), card->brandName);
    line(tr("الموديل"), card->modelName);
    line(tr("سيريال"), d.serials);
    // The long problem text wins; the short one prints only when the long one is empty.
    line(tr("العطل"), card->problemLong.isEmpty() ? card->problemShort : card->problemLong);
    QStringList accessories;
    for (const CardAccessory& a : d.accessories) accessories << a.name;
    // The accessory names are joined with an Arabic comma; a card with no accessories still prints
    // the label with an empty value.
    line(tr("ملحقات الجهاز"), accessories.join(QStringLiteral("، ")));
    line(tr("موعد التسليم"), formatDate(d.toDate));
    // An empty line with only a rule under it separates the receipt's details from the shop
    // footers.
    Line rule;
    rule.ruleBelow = true;
    r.summary << rule;
    if (!shop.footer1.isEmpty()) r.summary << textLine(shop.footer1, Style::centered());
    if (!shop.footer2.isEmpty()) r.summary << textLine(shop.footer2, Style::centered());
    return r;
}

}  // namespace tavrix::print
