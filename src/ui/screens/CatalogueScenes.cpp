// Scenes of the catalogue windows, on a shop filled with believable Arabic data.
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>

#include "catalogue/Categories.h"
#include "catalogue/Counterparties.h"
#include "catalogue/DepotsCurrencies.h"
#include "catalogue/MaterialPictures.h"
#include "catalogue/MaterialTree.h"
#include "catalogue/Materials.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "ui/catalogue/TAddNode_Form.h"
#include "ui/catalogue/TAddress_Form.h"
#include "ui/catalogue/TCategoryForm.h"
#include "ui/catalogue/TConnect_Acounts_Form.h"
#include "ui/catalogue/TCurrForm.h"
#include "ui/catalogue/TCustForm.h"
#include "ui/catalogue/TDepotForm.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/catalogue/TSearch_Category_Form.h"
#include "ui/core/WindowModes.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/PickList.h"

namespace tavrix::ui::screens {

namespace {

using namespace catalogue;

// The value is rounded half-even to two places before formatNumber, so products such as 8.5 × 6 ×
// 0.95 come out as 48.45.
QString formatNumberText(double value) {
    return formatNumber(roundHalfEven(value, 2));
}

// Inserts a category numbered by CategoryStore::nextNumber and reads its guid back, then adds a
// TreeView row that takes the next TreeView number as id and num and points to the parent by
// parentGuid and to the category by CatGuidGuid at the given level.
Guid placeCategory(Database& db, const QString& name, const Guid& parent, int level) {
    const int nnum = CategoryStore(db).nextNumber();
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO Category00(cname, cnum, nnum) VALUES(?, ?, ?) RETURNING guid"),
        {name, QString::number(nnum), nnum});
    q.next();
    const Guid guid = Guid::fromText(q.value(0).toString());
    // Finishing the RETURNING query ends it before the next statement runs on the same database.
    q.finish();
    const int num = db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
    db.exec(QStringLiteral(
                "INSERT INTO TreeView(id, ParentId, num, parentGuid, CatGuidGuid, levl, TypeNode) "
                "VALUES(?, ?, ?, ?, ?, ?, 0)"),
            {num, num - 1, num, parent, guid, level});
    return guid;
}

// One material's seed. factor2 multiplies a unit-1 price into a unit-2 price, and purchase and
// retail are unit-1 prices.
struct Item {
    const char* number;
    const char* name;
    const char* unit1;
    const char* unit2;
    double factor2;
    double purchase;
    double retail;
};

// Builds a draft with a fixed validity date and an empty third unit, saves it, and returns its
// guid. When barcodes are given, it saves a second time to tie each barcode to a unit.
Guid addMaterial(Database& db, const Guid& category, const Item& item,
                 const QStringList& barcodes = {}) {
    MaterialDraft d;
    d.number = QString::fromUtf8(item.number);
    d.name = QString::fromUtf8(item.name);
    d.category = category;
    d.validity = QDate(2027, 6, 30);
    d.unitNames = {QString::fromUtf8(item.unit1), QString::fromUtf8(item.unit2), QString()};
    // A factor of zero or less leaves factor2 empty.
    d.factor2 = item.factor2 > 0 ? formatNumberText(item.factor2) : QString();
    // For sunflower oil (purchase 6.75, factor 6) the unit-2 purchase is 6.75 × 6 × 0.97.
    // Half-wholesale is 6.75 × 1.12 = 7.56 for unit 1 and 8.5 × 6 × 0.9 = 45.9 for unit 2.
    d.purchasePrices = {formatNumberText(item.purchase),
                        formatNumberText(item.purchase * item.factor2 * 0.97), QString()};
    d.halfWholesalePrices = {formatNumberText(item.purchase * 1.12),
                             formatNumberText(item.retail * item.factor2 * 0.9), QString()};
    d.retailPrices = {formatNumberText(item.retail),
                      formatNumberText(item.retail * item.factor2 * 0.95), QString()};
    d.maxLimit = QStringLiteral("400");
    d.minLimit = QStringLiteral("20");
    // Barcode lines are numbered from 1. The first is labelled as a single pack and every later
    // one as a carton.
    for (int i = 0; i < barcodes.size(); ++i)
        d.barcodes << BarcodeLine{
            i + 1, barcodes[i], i == 0 ? QStringLiteral("عبوة مفردة") : QStringLiteral("كرتونة"),
            {},    {},          {}};
    MaterialStore store(db);
    const Guid guid = store.save(d);
    // Without barcodes one save is enough.
    if (barcodes.isEmpty()) return guid;
    // Each barcode stands for a unit: the first for unit 1, the next for unit 2.
    MaterialDraft saved = *store.load(guid);
    for (int i = 0; i < saved.barcodes.size(); ++i)
        saved.barcodes[i].unit = saved.unitGuids[std::min(i, 2)];
    // The second save stores the barcode-to-unit links.
    store.save(saved);
    return guid;
}

// Draws a 320×260 picture of a bottle on a gradient and returns it as JPEG bytes at quality 90.
QByteArray bottlePicture() {
    QImage image(320, 260, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(250, 246, 232));
    sky.setColorAt(1, QColor(222, 214, 190));
    p.fillRect(image.rect(), sky);
    QLinearGradient oil(110, 0, 210, 0);
    oil.setColorAt(0, QColor(196, 150, 20));
    oil.setColorAt(0.5, QColor(245, 205, 70));
    oil.setColorAt(1, QColor(190, 140, 15));
    p.setPen(QPen(QColor(120, 90, 10), 2));
    p.setBrush(oil);
    p.drawRoundedRect(QRectF(110, 80, 100, 160), 18, 18);
    p.drawRect(QRectF(140, 40, 40, 45));
    p.setBrush(QColor(40, 110, 60));
    p.drawRect(QRectF(136, 26, 48, 18));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(122, 135, 76, 50), 6, 6);
    // The painter is ended before the image is saved into the buffer.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

}  // namespace

// Fills the screenshot shop once: a three-level tree with materials, customers and
// suppliers, depots, currencies and the store's address.
void seedCatalogue(Session& s) {
    Database& db = *s.db;
    // Material 6281001 is written inside the transaction below, so finding it means the seed has
    // already been committed and is skipped.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum = ?"), {QStringLiteral("6281001")}).toInt() > 0)
        return;
    writeTransaction(db, [&] {
        // The seed expects a category with nnum 1 to exist already, and it renames that one as the
        // root.
        const Guid root = Guid::fromText(
            db.scalar(QStringLiteral("SELECT guid FROM Category00 WHERE nnum = 1")).toString());
        db.exec(QStringLiteral("UPDATE Category00 SET cname = ? WHERE guid = ?"),
                {QStringLiteral("كل المواد"), root});
        // Levels are passed by hand: 1 for categories under the root, 2 for those under a level-1
        // category.
        const Guid food = placeCategory(db, QStringLiteral("مواد غذائية"), root, 1);
        const Guid oils = placeCategory(db, QStringLiteral("زيوت وسمون"), food, 2);
        const Guid grains = placeCategory(db, QStringLiteral("حبوب وبقوليات"), food, 2);
        const Guid drinks = placeCategory(db, QStringLiteral("مشروبات"), root, 1);
        const Guid hot = placeCategory(db, QStringLiteral("شاي وقهوة"), drinks, 2);
        const Guid clean = placeCategory(db, QStringLiteral("منظفات"), root, 1);

        // The sunflower oil's guid is kept for its picture. Its two barcodes become unit 1 and
        // unit 2 in addMaterial.
        const Guid sunflower = addMaterial(
            db, oils, {"6281001", "زيت دوار الشمس 1.8 لتر", "قنينة", "كرتونة", 6, 6.75, 8.5},
            {QStringLiteral("6281001234567"), QStringLiteral("16281001234564")});
        addMaterial(db, oils, {"6281002", "زيت زيتون بكر 750 مل", "قنينة", "كرتونة", 12, 14.2, 18},
                    {QStringLiteral("6281002345678")});
        addMaterial(db, oils, {"6281003", "سمن نباتي 2 كغ", "علبة", "كرتونة", 6, 11, 13.75});
        addMaterial(db, grains, {"6282001", "أرز بسمتي 5 كغ", "كيس", "شوال", 4, 19.5, 24},
                    {QStringLiteral("6282001112223")});
        addMaterial(db, grains, {"6282002", "عدس أحمر 1 كغ", "كيس", "كرتونة", 10, 3.1, 4.25});
        addMaterial(db, grains, {"6282003", "حمص حب 1 كغ", "كيس", "كرتونة", 10, 3.4, 4.5});
        addMaterial(db, hot, {"6283001", "شاي أسود 450 غ", "علبة", "كرتونة", 24, 7.8, 9.75});
        addMaterial(db, hot, {"6283002", "قهوة عربية بالهيل 250 غ", "كيس", "كرتونة", 20, 12.5, 16});
        addMaterial(db, drinks, {"6283101", "مياه معدنية 1.5 لتر", "قنينة", "شد", 6, 0.45, 0.75});
        addMaterial(db, clean, {"6284001", "مسحوق غسيل 3 كغ", "كيس", "كرتونة", 4, 15, 19.5});
        addMaterial(db, clean,
                    {"6284002", "سائل جلي ليمون 1 لتر", "قنينة", "كرتونة", 12, 2.9, 3.95});
        // The picture is written under the image directory, keyed by the sunflower oil's guid.
        MaterialPictures(s.home.imageDir()).write(sunflower, bottlePicture());

        // One name is saved both as a supplier and as a customer, so the TConnect_Acounts_Form
        // scene finds a match in both of its lookup fields.
        CounterpartyStore parties(db);
        using Kind = catalogue::CounterpartyKind;
        const struct {
            Kind kind;
            const char* name;
            const char* address;
            const char* mobile;
        } people[] = {
            {Kind::Supplier, "شركة الريف للمواد الغذائية", "دمشق - المنطقة الصناعية", "0944123456"},
            {Kind::Supplier, "مؤسسة النور التجارية", "حلب - شارع بارون", "0933987654"},
            {Kind::Supplier, "مصنع الشرق للمنظفات", "حمص - طريق طرطوس", "0955246810"},
            {Kind::Customer, "سوبرماركت الأمانة", "دمشق - المزة", "0988112233"},
            {Kind::Customer, "بقالية أبو أحمد", "دمشق - الميدان", "0966445566"},
            {Kind::Customer, "مطعم الياسمين", "دمشق - باب توما", "0977889900"},
            {Kind::Customer, "مؤسسة النور التجارية", "حلب - شارع بارون", "0933987654"},
        };
        for (const auto& p : people) {
            CounterpartyDraft d = parties.newDraft(p.kind);
            d.name = QString::fromUtf8(p.name);
            d.address = QString::fromUtf8(p.address);
            d.mobile = QString::fromUtf8(p.mobile);
            // Every counterparty opens with a zero balance, given as text.
            d.openingBalance = QStringLiteral("0");
            parties.save(d);
        }

        DepotStore depots(db);
        for (const char* name : {"المستودع الرئيسي", "مستودع المعرض", "مستودع الميناء"}) {
            // newDraft supplies each depot's defaults, and only the name is set.
            DepotDraft d = depots.newDraft();
            d.name = QString::fromUtf8(name);
            depots.save(d);
        }
        // Three currencies, each with a number, a name and a rate given as text. The fourth member
        // is left empty.
        CurrencyStore(db).save({{1, QStringLiteral("دولار أمريكي"), QStringLiteral("13000"), {}},
                                {2, QStringLiteral("يورو"), QStringLiteral("14150"), {}},
                                {3, QStringLiteral("ريال سعودي"), QStringLiteral("3465"), {}}});
        // The store's name, address line, returns notice and closing thanks.
        StoreAddressStore(db).save(
            {QStringLiteral("مخازن الأمانة للمواد الغذائية"),
             QStringLiteral("دمشق - المزة - شارع الجلاء - هاتف 011 6123456"),
             QStringLiteral("البضاعة المباعة لا ترد ولا تستبدل بعد ثلاثة أيام"),
             QStringLiteral("شكراً لتعاملكم معنا")});
    });
}

namespace {

// Opens the material card on the sunflower oil by number and selects tab `tab` of its "Pages"
// widget. Tab 0 gives the main scene and tab 1 the barcodes scene.
std::unique_ptr<TMatForm> materialCard(Session& s, int tab) {
    seedCatalogue(s);
    MatFormOpening opening;
    auto w = std::make_unique<TMatForm>(s, opening);
    w->loadNumber(QStringLiteral("6281001"));
    w->findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(tab);
    return w;
}

}  // namespace

void addCatalogueScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TSearchForm"), [](Session& s) {
                          seedCatalogue(s);
                          auto w = std::make_unique<TSearchForm>();
                          // The search list is filled with whatever the name lookup returns for
                          // empty text.
                          w->setRows(lookups::materialsByName(*s.db)(QString()));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TMatForm"), [](Session& s) { return materialCard(s, 0); }});
    scenes.push_back(
        {QStringLiteral("TMatForm_Barcodes"), [](Session& s) { return materialCard(s, 1); }});
    scenes.push_back({QStringLiteral("TCategoryForm"), [](Session& s) {
                          seedCatalogue(s);
                          auto w = std::make_unique<TCategoryForm>(s, WindowModes{});
                          w->loadNumber(QStringLiteral("3"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TMatTree"), [](Session& s) {
                          seedCatalogue(s);
                          // The tree is rebuilt and fully expanded before find is given the olive
                          // oil's name.
                          auto w = std::make_unique<TMatTree>(s, TreeMode::Browse);
                          w->rebuild();
                          w->tree()->expandAll();
                          w->find(QStringLiteral("زيت زيتون بكر 750 مل"));
                          return w;
                      }});
    scenes.push_back(
        {QStringLiteral("TAddNode_Form"), [](Session& s) {
             seedCatalogue(s);
             const QList<LookupRow> rows =
                 lookups::categoriesByName(*s.db)(QStringLiteral("مشروبات"));
             auto w = std::make_unique<TAddNode_Form>(
                 s,
                 TAddNode_Form::DeviceClass{QStringLiteral("مشروبات"), rows.value(0).guid, 7, 1});
             w->findChild<QLineEdit*>(QStringLiteral("DevName"))->setText(QStringLiteral("عصائر"));
             w->findChild<QLineEdit*>(QStringLiteral("MarkName"))
                 ->setText(QStringLiteral("الربيع"));
             return w;
         }});
    scenes.push_back(
        {QStringLiteral("TSearch_Category_Form"), [](Session& s) {
             seedCatalogue(s);
             auto w = std::make_unique<TSearch_Category_Form>(s, WindowModes{});
             // A single letter is typed so the search field holds a short filter text.
             w->findChild<QLineEdit*>(QStringLiteral("TCategory"))->setText(QStringLiteral("و"));
             return w;
         }});
    scenes.push_back({QStringLiteral("TCustForm"), [](Session& s) {
                          seedCatalogue(s);
                          WindowModes modes;
                          // The counterparty kind makes TCustForm open on customers, and the form
                          // then loads customer number 1.
                          modes.counterparty = ui::CounterpartyKind::Customer;
                          auto w = std::make_unique<TCustForm>(s, modes);
                          w->loadNumber(QStringLiteral("1"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TAddress_Form"), [](Session& s) {
                          seedCatalogue(s);
                          return std::make_unique<TAddress_Form>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("TConnect_Acounts_Form"), [](Session& s) {
                          seedCatalogue(s);
                          auto w = std::make_unique<TConnect_Acounts_Form>(s, WindowModes{});
                          // Both lookup fields get the same text and run their lookups. The text
                          // matches the name saved as both a supplier and a customer.
                          for (const char* name : {"PName", "PName2"}) {
                              auto* field = w->findChild<LookupField*>(QString::fromLatin1(name));
                              field->setText(QStringLiteral("مؤسسة"));
                              field->runLookup();
                          }
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TDepotForm"), [](Session& s) {
                          seedCatalogue(s);
                          auto w = std::make_unique<TDepotForm>(s, WindowModes{});
                          w->loadNumber(QStringLiteral("1"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TCurrForm"), [](Session& s) {
                          seedCatalogue(s);
                          return std::make_unique<TCurrForm>(s, WindowModes{});
                      }});
}

}  // namespace tavrix::ui::screens
