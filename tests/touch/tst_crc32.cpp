#include "touch/Crc32.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>
#include <zlib.h>

// The journal's checksum against zlib's, which wrote every journal so far:
// both ways of working it out, over every length around the folding's steps
// and every start within sixteen bytes.
class TestCrc32 : public QObject
{
    Q_OBJECT

    std::vector<unsigned char> m_data;

    static quint32 zlib(quint32 crc, const unsigned char *p, size_t n) { return quint32(::crc32(crc, p, uInt(n))); }

private Q_SLOTS:
    void initTestCase()
    {
        QRandomGenerator random(20261214);
        m_data.resize(1 << 20);
        for (unsigned char &c : m_data)
            c = static_cast<unsigned char>(random.generate());
    }
    void cleanup() { Crc32::SetFolding(true); }

    void sameAsZlib_data()
    {
        QTest::addColumn<bool>("folding");
        QTest::newRow("folded") << true;
        QTest::newRow("tables") << false;
    }
    void sameAsZlib()
    {
        QFETCH(bool, folding);
        if (folding && !Crc32::FoldingAvailable())
            QSKIP("this processor has no carry-less multiply");
        Crc32::SetFolding(folding);
        const unsigned char *data = m_data.data();
        for (size_t start = 0; start < 16; ++start) {
            for (size_t size = 0; size <= 600; ++size)
                QCOMPARE(Crc32::Update(0, data + start, size), zlib(0, data + start, size));
        }
        // Long stretches, one of them not a multiple of sixteen.
        for (size_t size : {size_t(4096), size_t(65536 + 13), m_data.size() - 3})
            QCOMPARE(Crc32::Update(0, data + 3, size), zlib(0, data + 3, size));
    }

    // A CRC continued over the next pieces equals the CRC of them all at
    // once, whatever the pieces' sizes; zlib's way continued by the folded
    // one too.
    void continuedOverPieces()
    {
        const unsigned char *data = m_data.data();
        const quint32 whole = zlib(0, data, 5000);
        for (size_t piece : {1, 15, 16, 63, 64, 65, 100, 129, 1000}) {
            quint32 crc = 0;
            for (size_t at = 0; at < 5000; at += piece)
                crc = Crc32::Update(crc, data + at, std::min(piece, 5000 - at));
            QCOMPARE(crc, whole);
        }
        QCOMPARE(Crc32::Update(zlib(0, data, 77), data + 77, 5000 - 77), whole);
    }

    // Data of all ones and all zeros: the inversions at the ends show.
    void uniformData()
    {
        for (const unsigned char byte : {0x00, 0xff}) {
            const std::vector<unsigned char> same(300, byte);
            for (size_t size : {0, 1, 64, 100, 255, 300})
                QCOMPARE(Crc32::Update(0, same.data(), size), zlib(0, same.data(), size));
        }
        // The check value of the CRC-32: "123456789".
        QCOMPARE(Crc32::Update(0, "123456789", 9), 0xCBF43926u);
    }
};

QTEST_APPLESS_MAIN(TestCrc32)
#include "tst_crc32.moc"
