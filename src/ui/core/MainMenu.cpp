/*
 * Keeps the main window's whole menu tree as one ordered table and turns it into Qt menus and
 * actions. Each row names its parent by object name, so buildMainMenu walks the table once, finds
 * the parent among the menus it has already made, and either opens a submenu there or adds an
 * action to it. Visibility comes from each row's Shown value and, for module rows, from the
 * options file. The returned hash lets callers reach any item, menu or command, by its object
 * name.
 */
#include "ui/core/MainMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace tavrix::ui {

namespace {

// QT_TRANSLATE_NOOP only marks each caption for translation under the "TMainForm" context and
// leaves the text as it is; buildMainMenu translates it later with the same context string, so the
// two must stay equal or the translations are not found.
#define CAPTION(text) QT_TRANSLATE_NOOP("TMainForm", text)

using S = MenuItem::Shown;
using M = Module;

// Order is a rule here: a row's parent must appear earlier in the table, because buildMainMenu
// looks it up among the menus made so far. Within a menu, items show in table order. Hiding a
// submenu row also hides everything under it; for example, switching off the Maintenance module
// hides N48, and N49 to N67 go with it.
const MenuItem kItems[] = {
    {nullptr, "N1", CAPTION("ملف"), nullptr, true},
    {"N1", "N40", CAPTION("سماحيات المستخدمين"), nullptr},
    {"N1", "N41", CAPTION("تسجيل الدخول"), "Ctrl+Alt+M"},
    {"N1", "N2", CAPTION("نسخ احتياطي"), nullptr, true},
    {"N2", "N4", CAPTION("نسخ إلى القرص الصلب"), nullptr},
    {"N2", "N5", CAPTION("استرجاع من القرص الصلب"), nullptr},
    {"N1", "N3", CAPTION("خروج"), nullptr},

    {nullptr, "N6", CAPTION("ادخالات اساسية"), nullptr, true},
    {"N6", "N7", CAPTION("بطاقة مورد"), nullptr},
    {"N6", "N39", CAPTION("بطاقة زبون"), nullptr},
    {"N6", "N53", CAPTION("شجرة المواد"), nullptr},
    {"N6", "N8", CAPTION("بطاقة مادة"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N6", "N9", CAPTION("بطاقة صنف"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N6", "N10", CAPTION("بطاقة مستودع"), nullptr},
    {"N6", "N34", CAPTION("إضافة نثريات"), nullptr},
    {"N6", "N11", CAPTION("العملة"), nullptr},
    {"N6", "N52", CAPTION("معلومات المخزن"), nullptr},
    {"N6", "N89", CAPTION("ربط حساب"), nullptr},

    {nullptr, "N36", CAPTION("عمليات"), nullptr, true},
    {"N36", "N37", CAPTION("بضاعة اول مدة"), nullptr},
    {"N36", "N38", CAPTION("تسديد دفعات"), nullptr},
    {"N36", "N45", CAPTION("زيادة / انقاص الصندوق"), nullptr},
    {"N36", "N47", CAPTION("حركة مناقلة"), nullptr},
    {"N36", "N15", CAPTION("تدوير ارصدة"), nullptr},
    {"N36", "N69", CAPTION("زيادة /انقاص اسعار المواد"), nullptr},
    {"N36", "N86", CAPTION("تعديل اسعار حسب الدولار"), nullptr},
    {"N36", "N87", CAPTION("بحث"), nullptr},
    {"N36", "N91", CAPTION("تصنيع مواد"), nullptr},

    {nullptr, "N12", CAPTION("فواتير"), nullptr, true},
    {"N12", "N13", CAPTION("فاتورة شراء"), nullptr},
    {"N12", "N14", CAPTION("فاتورة مبيع"), nullptr},
    {"N12", "N29", CAPTION("مرتجع شراء"), nullptr},
    {"N12", "N30", CAPTION("مرتجع مبيع"), nullptr},
    {"N12", "N35", CAPTION("فواتير نثرية"), nullptr},
    {"N12", "N50", CAPTION("طلبية شراء"), nullptr},
    {"N12", "N51", CAPTION("طلبية مبيع"), nullptr},

    {nullptr, "N48", CAPTION("صيانة الكترونيات"), nullptr, true, S::WithModule, M::Maintenance},
    {"N48", "N49", CAPTION("بحث عن بطاقة صيانة"), nullptr},
    {"N48", "N66", CAPTION("بطاقة صيانة جديدة"), nullptr},
    {"N48", "N54", CAPTION("بطاقة أعطال"), nullptr},
    {"N48", "N55", CAPTION("بطاقة فني"), nullptr},
    {"N48", "N56", CAPTION("بطاقة الاعمال"), nullptr},
    {"N48", "N57", CAPTION("تقارير الصيانات"), nullptr, true},
    {"N57", "N58", CAPTION("تقرير بالاعمال حسب حالة البطاقة"), nullptr},
    {"N57", "N59", CAPTION("مستحقات الفني"), nullptr},
    {"N57", "N60", CAPTION("تقرير باعمال زبون"), nullptr},
    {"N57", "N61", CAPTION("اجمالي مصروفات قطع الصيانة"), nullptr},
    {"N57", "N62", CAPTION("تقرير بالارباح"), nullptr},
    {"N48", "N64", CAPTION("اعدادات"), nullptr},
    // Its window has no working commands; it stays hidden in every deployment.
    {"N48", "N67", CAPTION("فاتورة شراء قطع صيانة"), nullptr, false, S::Never},

    {nullptr, "N70", CAPTION("ادارة مطاعم"), nullptr, true, S::WithModule, M::Restaurant},
    {"N70", "N72", CAPTION("استعراض الطاولات"), nullptr},
    {"N70", "N73", CAPTION("فاتورة طلبية"), nullptr},
    {"N70", "N74", CAPTION("تصنيع مواد"), nullptr},
    {"N70", "N76", CAPTION("ترحيل الفواتير الى المحاسبة"), nullptr},
    {"N70", "N71", CAPTION("اعدادات"), nullptr},
    {"N70", "N77", CAPTION("تقارير"), nullptr, true},
    {"N77", "N78", CAPTION("حساب المبيعات"), nullptr},
    {"N77", "N79", CAPTION("استعراض الفواتير"), nullptr},

    {nullptr, "N80", CAPTION("تصنيع"), nullptr, true, S::WithModule, M::Manufacturing},
    {"N80", "N81", CAPTION("تصنيع مواد"), nullptr},
    {"N80", "N84", CAPTION("اعدادات"), nullptr},
    {"N80", "N83", CAPTION("تقارير"), nullptr, true},
    {"N83", "N82", CAPTION("عمليات التصنيع "), nullptr},

    {nullptr, "N16", CAPTION("تقارير"), nullptr, true},
    {"N16", "N19", CAPTION("كميات المواد"), nullptr},
    {"N16", "N46", CAPTION("حركة مادة"), nullptr},
    {"N16", "N33", CAPTION("حركة الصندوق"), nullptr},
    {"N16", "N31", CAPTION("حساب زبون/مورد"), nullptr},
    {"N16", "N32", CAPTION("فواتير اجلة"), nullptr},
    {"N16", "N18", CAPTION("تقرير عام بالمشتريات"), nullptr},
    {"N16", "N20", CAPTION("تقرير سنوي بالمبيعات"), nullptr},
    {"N16", "N21", CAPTION("Invetory Suplier"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N16", "InventoryToOrder1", CAPTION("Inventory To Order"), nullptr, false, S::WithModule,
     M::HiddenCatalogue},
    {"N16", "N22", CAPTION("حركة المادة"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N16", "N23", CAPTION("حركة مادة واحدة"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N16", "N17", CAPTION("تقرير شامل"), nullptr, false, S::WithModule, M::HiddenCatalogue},
    {"N16", "N28", CAPTION("تقرير بالارباح"), nullptr},
    {"N16", "N42", CAPTION("اكثر/ اقل حركة مواد"), nullptr},
    {"N16", "N44", CAPTION("المواد المنتهية الصلاحية"), nullptr},
    {"N16", "N75", CAPTION("طباعة اسعار المواد"), nullptr},
    {"N16", "N88", CAPTION("تقرير مورد زبون"), nullptr},
    // It opens nothing; it stays hidden in every deployment.
    {"N16", "N90", CAPTION("قيمة البضاعة الحالية"), nullptr, false, S::Never},

    {nullptr, "N24", CAPTION("خصائص"), nullptr, true},
    {"N24", "N25", CAPTION("اخفاء/اظهار التنبيهات"), nullptr},
    {"N24", "N43", CAPTION("تصميم باركود"), nullptr},
    {"N24", "N65", CAPTION("اظهار\\اخفاء تنبيهات الصيانة"), nullptr},
    {"N24", "N68", CAPTION("اعدادات الطباعة"), nullptr},
    {"N24", "N85", CAPTION("اعداد الوصول السريع"), nullptr},

    {nullptr, "N26", CAPTION("حول البرنامج"), nullptr, true},
    {"N26", "N27", CAPTION("لمحة عن المنتج"), nullptr},
    {"N26", "N63", CAPTION("مساعدة"), nullptr},
};

#undef CAPTION

}  // namespace

// The span covers the whole static table, Never rows included, so callers see exactly the rows
// buildMainMenu builds.
std::span<const MenuItem> mainMenuItems() { return kItems; }

QHash<QString, QAction*> buildMainMenu(QMenuBar* bar, const OptionsFile& options) {
    QHash<QString, QAction*> actions;
    QHash<QString, QMenu*> menus;
    // A single pass in table order; both hashes grow as rows are read, so a lookup by parent name
    // finds only the menus made before that row.
    for (const MenuItem& item : kItems) {
        const QString name = QString::fromLatin1(item.name);
        // Translated when the menu is built; with no translation installed, the Arabic source text
        // is shown.
        const QString caption = QCoreApplication::translate("TMainForm", item.caption);
        QAction* action = nullptr;
        if (item.submenu) {
            // Rows with a null parent become menus of the bar; every other submenu nests inside
            // the menu its parent names.
            QMenu* menu = item.parent ? menus.value(QString::fromLatin1(item.parent))->addMenu(caption)
                                      : bar->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            // The submenu's own entry in the hash is its menu action, which also gets the object
            // name below, so hiding that action hides the whole submenu.
            action = menu->menuAction();
        } else {
            action = menus.value(QString::fromLatin1(item.parent))->addAction(caption);
            // The shortcut is parsed from its portable text form, such as "Ctrl+Alt+M" for N41;
            // rows with a null shortcut get none.
            if (item.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        }
        action->setObjectName(name);
        // Always leaves Qt's default visibility; Never hides the item whatever the options say;
        // WithModule follows the options file, so N8 shows only when HiddenCatalogue is switched
        // on.
        if (item.shown == MenuItem::Shown::Never)
            action->setVisible(false);
        else if (item.shown == MenuItem::Shown::WithModule)
            action->setVisible(options.moduleEnabled(item.module));
        // A repeated name would replace the earlier entry, so names must be unique across the
        // table.
        actions.insert(name, action);
    }
    return actions;
}

}  // namespace tavrix::ui
