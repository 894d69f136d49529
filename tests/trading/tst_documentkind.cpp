/*
 * Table-driven checks of classifyDocument, which turns a stored header's typef, counterparty guid,
 * ch, num and notes into a DocumentKind, plus the name, side and reserved-counterparty helpers for
 * hand-entered kinds.
 */
#include "trading/DocumentKind.h"

#include <QTest>

using namespace tavrix;

class TestDocumentKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classify_data() {
        QTest::addColumn<int>("typef");
        QTest::addColumn<QString>("cguid");
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("kind");
        // An ordinary counterparty guid, used wherever the kind must not depend on a reserved one.
        const QString supplier = QStringLiteral("{5A1B6C2D-0000-4000-8000-000000000042}");
        const QString zero = Guid::zero().text();
        const QString r1 = Guid::reserved(1).text(), r2 = Guid::reserved(2).text();
        const QString r111 = QStringLiteral("{00000000-0000-0000-0000-000000000111}");
        const QString conv = QStringLiteral("فاتورة من بطاقة تصنيع");
        // Purchase and sale differ only in typef; the notes 1500 on the sale leave it a sales
        // invoice.
        QTest::newRow("purchase") << 0 << supplier << 1 << 3 << "" << int(DocumentKind::PurchaseInvoice);
        QTest::newRow("sale") << 1 << supplier << 1 << 3 << "1500" << int(DocumentKind::SalesInvoice);
        // Returns use num 4 with the reserved counterparty of their kind: reserved(1) for a sales
        // return, reserved(2) for a purchase return.
        QTest::newRow("sales return") << 0 << r1 << 1 << 4 << "" << int(DocumentKind::SalesReturn);
        QTest::newRow("purchase return") << 1 << r2 << 1 << 4 << "" << int(DocumentKind::PurchaseReturn);
        QTest::newRow("opening stock") << 0 << zero << 1 << 5 << "" << int(DocumentKind::OpeningStock);
        // ch 0 with num 6 makes orders, typef again picking the side.
        QTest::newRow("purchase order") << 0 << supplier << 0 << 6 << "" << int(DocumentKind::PurchaseOrder);
        QTest::newRow("sales order") << 1 << supplier << 0 << 6 << "" << int(DocumentKind::SalesOrder);
        // num -4 marks a transfer leg whatever the counterparty: typef 1 is the outgoing leg,
        // typef 0 the incoming one.
        QTest::newRow("transfer out") << 1 << supplier << 1 << -4 << "" << int(DocumentKind::TransferOut);
        QTest::newRow("transfer in") << 0 << supplier << 1 << -4 << "" << int(DocumentKind::TransferIn);
        // With num 9 the notes decide: the same notes give conversion out with typef 1 and
        // reserved(2), conversion in with typef 0 and reserved(1).
        QTest::newRow("conversion out") << 1 << r2 << 1 << 9 << conv << int(DocumentKind::ConversionOut);
        QTest::newRow("conversion in") << 0 << r1 << 1 << 9 << conv << int(DocumentKind::ConversionIn);
        // Maintenance notes end with a card number, so they are not compared whole.
        QTest::newRow("maintenance") << 1 << supplier << 1 << 9 << "فاتورة من بطاقة الصيانة رقم 12"
                                     << int(DocumentKind::MaintenanceInvoice);
        QTest::newRow("restaurant") << 1 << r111 << 1 << 9 << "فاتورة مرحلة من المطعم"
                                    << int(DocumentKind::RestaurantPosting);
    }
    void classify() {
        QFETCH(int, typef);
        QFETCH(QString, cguid);
        QFETCH(int, ch);
        QFETCH(int, num);
        QFETCH(QString, notes);
        QFETCH(int, kind);
        QCOMPARE(int(classifyDocument(typef, Guid::fromText(cguid), ch, num, notes)), kind);
    }

    void namesRoundTrip() {
        // Each of the five names must parse, name a hand-entered kind and print back unchanged.
        for (const char* name : {"purchase", "sale", "sales-return", "purchase-return", "opening-stock"}) {
            const auto kind = kindFromName(QString::fromLatin1(name));
            QVERIFY(kind.has_value());
            QVERIFY(isEnteredByHand(*kind));
            QCOMPARE(kindName(*kind), QString::fromLatin1(name));
        }
        // A word that is no kind name gives no kind.
        QVERIFY(!kindFromName(QStringLiteral("invoice")).has_value());
        // Purchase returns are side 1, the typef their data row uses.
        QCOMPARE(sideOf(DocumentKind::PurchaseReturn), 1);
        // Only kinds with a reserved counterparty return one; a sales invoice returns none.
        QCOMPARE(*reservedCounterparty(DocumentKind::SalesReturn), Guid::reserved(1));
        QVERIFY(!reservedCounterparty(DocumentKind::SalesInvoice));
    }
};

QTEST_GUILESS_MAIN(TestDocumentKind)
#include "tst_documentkind.moc"
