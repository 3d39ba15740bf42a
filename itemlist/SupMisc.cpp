#include "itemlist/SupMisc.h"

#include <QCoreApplication>
#include <QLocale>

QString SupMisc::GetFolderName(const QString &path, bool dropFinal, QChar sep)
{
    // Only leading white space goes: an absolute path never starts with it,
    // while trailing blanks belong to the last name ("/home/ann/  " is an item
    // named "  " in /home/ann), and trimming them would give another folder.
    qsizetype start = 0;
    while (start < path.size() && path.at(start).isSpace())
        ++start;
    QString p = path.mid(start);
    if (p.isEmpty())
        return p;
    if (p.endsWith(sep))
        p.chop(1);
    const qsizetype last = p.lastIndexOf(sep);
    if (last >= 0) {
        p.truncate(last + 1);
        if (dropFinal)
            p.chop(1);
    }
    return p;
}

QString SupMisc::PathFromFolderAndName(const QString &folder, const QString &name, QChar sep)
{
    // No trimming: a name or folder with blanks at its ends must lead back to
    // the very item the row was made from.
    if (folder.endsWith(sep))
        return folder + name;
    return folder + sep + name;
}

QString SupMisc::ToBytes(qint64 value, bool unit)
{
    // The user's locale decides the separator; the C locale would leave the
    // digits ungrouped, so grouping is asked for explicitly.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString number = locale.toString(value);
    if (!unit)
        return number;
    return QCoreApplication::translate("SupMisc", "%1 Bytes").arg(number);
}

QString SupMisc::QStr(const QString &text)
{
    return u'"' + text + u'"';
}
