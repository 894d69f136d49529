// Scenes of the pricing windows, on a few categories of believable materials.
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "pricing/PriceChanges.h"
#include "pricing/PriceList.h"
#include "ui/core/WindowModes.h"
#include "ui/pricing/PriceChangePreview.h"
#include "ui/pricing/TMat_Price.h"
#include "ui/pricing/TPrice_Mat_Form2.h"
#include "ui/pricing/TUpdateDolar_Form.h"
#include "ui/print/ReportPreview.h"
#include "ui/screens/Scenes.h"

#include <QSqlQuery>

namespace tavrix::ui::screens {

namespace {

// Puts the priced materials into the shop once.
void seedPrices(Session& s) {
    Database& db = *s.db;
    // Any material whose number starts with P means the seed already ran. The maintenance and
    // bakery materials use digits and M, so they do not count.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum LIKE 'P%'")).toInt() > 0) return;
    // Three categories of four, five and three materials, twelve in all, numbered P1 to P12
    // straight across the groups.
    const struct {
        const char* category;
        QList<const char*> materials;
    } groups[] = {
        {"دهانات", {"دهان زيتي أبيض", "دهان مائي بيج", "ورنيش شفاف", "معجون جدران"}},
        {"عدد يدوية", {"مفك براغي متعدد", "مطرقة حديد", "كماشة عازلة", "شريط قياس خمسة أمتار", "منشار خشب"}},
        {"أدوات كهربائية", {"مثقب كهربائي", "كابل تمديد عشرة أمتار", "مصباح موفر"}},
    };
    int number = 1;
    // Category numbers run 500, 501 and 502, one per group.
    int categoryNumber = 500;
    for (const auto& g : groups) {
        QSqlQuery c = db.exec(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) RETURNING guid"),
                              {QString::number(categoryNumber), categoryNumber, QString::fromUtf8(g.category)});
        c.next();
        const QString category = c.value(0).toString();
        // Finishes the category insert before the material inserts run on the same database.
        c.finish();
        ++categoryNumber;
        for (const char* name : g.materials) {
            // Every price is derived from base. The purchase prices are base, 12 × base and 48 ×
            // base, matching unit factors 12 and 48; the sale prices are 1.25, 14 and 55 times
            // base, and the last set 1.15, 13 and 51 times. For P1, base = 750 + 1250 + 35 = 2035
            // and the first sale price is 2543.75; for P7, number % 7 is 0 and base is 995.
            const double base = 750 + 1250.0 * (number % 7) + 35 * number;
            db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, mn, catguid, unit1, unit2, unit3, fact2, fact3, "
                                   "price1, price2, price3, salp, salp2, salp3, priceH1, priceH2, priceH3) "
                                   "VALUES(?, ?, ?, ?, ?, ?, ?, 12, 48, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("P%1").arg(number), QString::fromUtf8(name), number, category,
                     QStringLiteral("قطعة"), QStringLiteral("علبة"), QStringLiteral("كرتونة"), base, base * 12,
                     base * 48, roundHalfEven(base * 1.25, 3), base * 14, base * 55, roundHalfEven(base * 1.15, 3),
                     base * 13, base * 51});
            ++number;
        }
    }
}

}  // namespace

void addPricingScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TPrice_Mat_Form2"), [](Session& s) {
                          seedPrices(s);
                          return std::make_unique<TPrice_Mat_Form2>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("PriceChangePreview"), [](Session& s) {
                          seedPrices(s);
                          // A change built from fixed arguments with the retail and wholesale
                          // flags set, previewed against the seeded materials.
                          const pricing::PriceChange change =
                              pricing::checkedPriceChange(false, true, u"10", u"", pricing::Retail | pricing::Wholesale,
                                                          {}, {});
                          return std::make_unique<PriceChangePreview>(pricing::PriceChanges(*s.db).preview(change));
                      }});
    scenes.push_back({QStringLiteral("TUpdateDolar_Form"), [](Session& s) {
                          // Writes one line into Default5.txt in the home before the window is
                          // built.
                          writeTextLines(s.home.filePath(QStringLiteral("Default5.txt")), {QStringLiteral("1500")});
                          return std::make_unique<TUpdateDolar_Form>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("TMat_Price"), [](Session& s) {
                          seedPrices(s);
                          return std::make_unique<TMat_Price>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("TMatpriceExcel_form"), [](Session& s) {
                          seedPrices(s);
                          // Rows read from the seeded materials are turned into a grid that is
                          // handed to the window.
                          return std::make_unique<TMatpriceExcel_form>(
                              s, pricing::priceListGrid(pricing::priceListRows(*s.db)));
                      }});
    // The explicit return type makes the lambda hand back a QWidget pointer.
    scenes.push_back({QStringLiteral("ReportPreview_PriceList"), [](Session& s) -> std::unique_ptr<QWidget> {
                          seedPrices(s);
                          auto w = std::make_unique<ReportPreview>(
                              s, pricing::priceListReport(pricing::priceListRows(*s.db)));
                          w->setWindowState(Qt::WindowNoState);
                          w->resize(1200, 950);
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
