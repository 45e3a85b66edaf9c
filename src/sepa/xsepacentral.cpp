// The central mode of the SEPA run: each pass of a run goes into a container for the
// computing centre with its digest, gets a part run and is sent on by copy or SFTP.
#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "io/safefile.h"
#include "io/upload.h"
#include "sepa/sepadb_p.h"
#include "sepa/sepasettings.h"
#include "sepa/xsepa.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/scramble.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");
const QString kSepa = QStringLiteral("SEPA");

// Leading blanks, trailing blanks and control characters go.
QString trimDocument(const QString &text)
{
    int b = 0;
    while (b < text.size() && text.at(b) == u' ')
        ++b;
    int e = int(text.size());
    // Codes up to 32 include tabs and line breaks. The limit b makes a text of blanks only come
    // out empty.
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

} // namespace

// The sender id depends on the fourth digit of the bank code, index 7 of an IBAN without blanks:
// for DE00 followed by 12350000 that is 5, so srzsenderid5 applies. The digits 0, 1 and 3, or an
// IBAN of fewer than 8 characters, give an empty id.
QString xsepa::getsrzid() const
{
    const QChar d = cbankiban.size() >= 8 ? cbankiban.at(7) : QChar();
    const SepaSettingDefs &s = sepaSettingDefs();
    const SettingDef *id = nullptr;
    if (d == u'5')
        id = &s.srzsenderid5;
    else if (d == u'6' || d == u'9')
        id = &s.srzsenderid69;
    else if (d == u'2')
        id = &s.srzsenderid2;
    else if (d == u'4' || d == u'8')
        id = &s.srzsenderid48;
    else if (d == u'7')
        id = &s.srzsenderid7;
    return id ? sepaText(*id) : QString();
}

QString xsepa::getcontainername(const QString &t) const
{
    // The bank code stands at 4..11 of a German IBAN.
    const QString group = detail::bankGroup(cbankiban.size() >= 8 ? cbankiban.at(7) : QChar());
    const QString prefix = (group.isEmpty() ? QStringLiteral("UNBEKANNT") : group) + u'.';
    // CDS marks debits, CCS transfers. The run number and the pass keep containers of the same
    // client and bank apart: run 57 ends in -57-1.XML for pass 1 and in -57.XML without a pass.
    return prefix + (llastschrift ? QStringLiteral("CDS") : QStringLiteral("CCS")) +
           QStringLiteral(".DIDI.") + detail::clientnr4(dataEnv().clientNumber) + u'-' + cbankiban.mid(4, 8) +
           u'-' + QString::number(nsepanr) +
           (t.isEmpty() ? QStringLiteral(".XML") : u'-' + t + QStringLiteral(".XML"));
}

// Makes a complete payment document fit for embedding. Whatever stands before the Document element
// is cut off, since an XML declaration may not appear inside another document. The sender id goes
// in just before the first closing InitgPty tag, behind the elements already there; without that
// tag nothing is inserted.
QString xsepa::preparesepabaustein(const QString &document) const
{
    QString d = document;
    const int start = d.indexOf(QStringLiteral("<Document"));
    if (start > 0)
        d = d.mid(start);
    const int end = d.indexOf(QStringLiteral("</InitgPty>"));
    if (end >= 0) {
        const QString nl = QStringLiteral("\r\n");
        d.insert(end, QStringLiteral("<Id>") + nl + QStringLiteral("<OrgId>") + nl +
                          QStringLiteral("<Othr>") + nl + QStringLiteral("<Id>") +
                          getsrzid().toHtmlEscaped() + QStringLiteral("</Id>") + nl +
                          QStringLiteral("<SchmeNm>") + nl + QStringLiteral("<Prtry>SRZ</Prtry>") + nl +
                          QStringLiteral("</SchmeNm>") + nl + QStringLiteral("<Issr>ZKA</Issr>") + nl +
                          QStringLiteral("</Othr>") + nl + QStringLiteral("</OrgId>") + nl +
                          QStringLiteral("</Id>") + nl);
    }
    return trimDocument(d);
}

// Carriage returns are dropped before hashing, so the digest is the same whether lines end in CR
// LF or LF; an XML parser also turns CR LF into LF. The result is 64 upper-case hex digits.
QString xsepa::gethashvalue(const QString &prepared)
{
    const QString text = trimDocument(QString(prepared).remove(u'\r'));
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

// Turns the file of one pass, csepaoutfile, into a container under a temporary name. False means
// the pass is not delivered, either because the user keeps an existing file or because writing
// failed.
bool xsepa::writesepacontainer(const QString &t)
{
    // Cleared first, so that createsepateillauf can't store the digest of an earlier pass.
    chashvalue.clear();
    const QString path = QDir(csepapath).filePath(getcontainername(t));
    if (QFileInfo::exists(path)) {
        // A container that stays as it was holds no payment of this run: the pass is
        // not delivered, so it gets no part run and no cover sheet.
        if (!MsgNoYes(QStringLiteral("SEPA-Datei ist bereits vorhanden.") + kNewline +
                      QStringLiteral("Möchten Sie die Datei überschreiben?")))
            return false;
        // Kept in the archive: it may be that of a recorded run.
        const QString kept = detail::archiveRunFile(path, QFileInfo(path).fileName());
        // If the old file could not be moved, the run goes on here, but readytoplace then finds
        // the name taken and refuses.
        if (!kept.isEmpty())
            changeLog().addmsg(kSepa, QStringLiteral("SEPA-Datei archiviert"),
                               QStringLiteral("Die vorhandene SEPA-Datei '%1' wurde vor dem neuen SEPA-Lauf "
                                              "nach '%2' verschoben.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)),
                               envp());
    }
    QFile kit(csepaoutfile);
    QString document;
    if (kit.open(QIODevice::ReadOnly)) {
        document = QString::fromUtf8(kit.readAll());
        kit.close();
    }
    // The pass file was only an intermediate: its text is now in memory, so it is deleted and
    // struck from the list of created files.
    QFile::remove(csepaoutfile);
    m_created.removeAll(csepaoutfile);
    // Version 3.0 gives container.nnn.001.02, any other value the GBIC4 form.
    const QString version = cpainversion == u"3.0"
                                ? QStringLiteral("container.nnn.00") + QStringLiteral("1.02")
                                : QStringLiteral("container.nnn.001.GBIC4");
    // Taken once, so that time stamp and creation time can't fall into different minutes. Seconds
    // and fractions are written as zeros: 14:35 gives the time stamp 143500000.
    const QDateTime now = appContext().now();
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<conxml xmlns=\"urn:conxml:xsd:") + version +
                 QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:schemaLocation=\"urn:conxml:xsd:") +
                 version + u' ' + version + QStringLiteral(".xsd\">")
          << QStringLiteral("<ContainerId>")
          << QStringLiteral("<SenderId>") + getsrzid().toHtmlEscaped() + QStringLiteral("</SenderId>")
          << QStringLiteral("<IdType>EBIC</IdType>")
          << QStringLiteral("<TimeStamp>") + now.toString(QStringLiteral("HHmm")) +
                 QStringLiteral("00000</TimeStamp>")
          << QStringLiteral("</ContainerId>")
          << QStringLiteral("<CreDtTm>") + now.toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
                 now.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00.000Z</CreDtTm>");
    // Without a document the container has only its header, and chashvalue stays empty.
    if (!document.trimmed().isEmpty()) {
        const QString prepared = preparesepabaustein(document);
        // The digest is taken from the very text embedded below, with the sender id already in it.
        // A later change to prepared would make the two disagree.
        chashvalue = gethashvalue(prepared);
        const QString msg =
            llastschrift ? QStringLiteral("MsgPain00") + u'8' : QStringLiteral("MsgPain00") + u'1';
        lines << u'<' + msg + u'>'
              << QStringLiteral("<HashValue>") + chashvalue + QStringLiteral("</HashValue>")
              << QStringLiteral("<HashAlgorithm>SHA256</HashAlgorithm>") << prepared
              << QStringLiteral("</") + msg + u'>';
    }
    lines << QStringLiteral("</conxml>");
    // Under a name of its own until the run is committed.
    SafeFile f(path);
    // The name carries client, bank, run and the run's stamp, by which settleoldsepafiles
    // recognises the file if the run is cut off before placing it.
    f.setTemporaryName(temporaryname(path));
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!f.open() || !f.write(bytes) || !f.finish()) {
        m_messages << QStringLiteral("Fehler: Die SEPA-Datei '") + path +
                          QStringLiteral("' kann nicht erzeugt werden!");
        return false;
    }
    f.keep(); // placed once the run is committed
    m_created << f.temporaryName();
    // The false stands for no replacing: a file that turns up under the final name in the meantime
    // is not overwritten by placefiles.
    m_pending << Pending{f.temporaryName(), path, false};
    // The senders split this text at the commas and trim each part, so a container name must not
    // contain a comma.
    csepadateien += (csepadateien.isEmpty() ? QString() : QStringLiteral(", ")) + QFileInfo(path).fileName();
    return true;
}

// Records one pass as a child of the run, linked through parentnr. It copies the bank and payment
// fields from boSEPA, which must hold the run's record by then, and takes digest, message id,
// count and amount from the current pass, so it belongs after writesepacontainer of that same
// pass. Returns the new record's number, or 0 with a message if creating or writing it fails.
qint64 xsepa::createsepateillauf(const QString &t)
{
    bosepa part;
    prepared(part);
    bool ok = part.new_();
    if (ok) {
        Record &d = part.ds;
        for (const char *f : {"ausfdatum", "banknr", "bank", "iban", "bic", "name", "zahlart"})
            d.set(QString::fromLatin1(f), boSEPA.ds.value(QString::fromLatin1(f)));
        d.set(QStringLiteral("datum"), appContext().today());
        d.set(QStringLiteral("status"), QStringLiteral("zentral"));
        d.set(QStringLiteral("hashcode"), chashvalue);
        d.set(QStringLiteral("msgid"), cmsgid);
        d.set(QStringLiteral("lsart"), t);
        d.set(QStringLiteral("parentnr"), nsepanr);
        d.set(QStringLiteral("zahlungen"), nartanzahl);
        d.set(QStringLiteral("gesbetrag"), nartbetrag);
        ok = part.write();
    }
    if (!ok) {
        m_messages << QStringLiteral("Fehler: SEPA-Teil-Eintrag kann nicht angelegt werden!");
        return 0;
    }
    return part.vkey.toInt();
}

bool xsepa::sendpercopy(const QString &folder)
{
    const QString target = folder.trimmed();
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        MsgInfo(QStringLiteral("Ungültige Pfadangabe zur Übertragung der SEPA-Datei!"));
        return false;
    }
    bool ok = true;
    // A file that fails does not stop the others, but it makes the whole result false.
    for (const QString &n : csepadateien.split(u',', Qt::SkipEmptyParts)) {
        const QString name = n.trimmed();
        const QString to = QDir(target).filePath(name);
        // Copied beside its place and put there in one step: no half file under its name.
        // The computing centre's folder takes a container sent again; the output folder
        // never loses a file of a recorded run (the run moved any out of the way).
        const QString part = temporaryname(to);
        // QFile::copy refuses to overwrite, so a leftover of an earlier attempt has to go first.
        QFile::remove(part);
        // The order matters: the copy is flushed to disk before it gets its final name, and a
        // failed step skips the ones after it.
        const bool placed = QFile::copy(QDir(csepapath).filePath(name), part) && syncToDisk(part) &&
                            SafeFile::place(part, to, lzentral);
        if (!placed) {
            QFile::remove(part);
            MsgInfo(QStringLiteral("Bei der Übertragung der Datei '") + name +
                    QStringLiteral("'ist ein Fehler aufgetreten!"));
            ok = false;
        }
    }
    return ok;
}

bool xsepa::sendpersftp()
{
    xsftp sftp;
    // Read whole: the encrypted values are longer than the profile's 200 characters.
    const auto par = [](const SettingDef &row) {
        const QString file = appContext().ini(IniScope::System).getinifilename();
        return IniFileRows(file).text(row);
    };
    const SepaSettingDefs &d = sepaSettingDefs();
    // The port is the one value stored unencrypted. Text that is no number gives 0, which the
    // check below rejects.
    sftp.nportnr = par(d.sftpport).trimmed().toInt();
    sftp.cserver = decrypt_ord(par(d.sftpserver));
    const QString serverFolder = decrypt_ord(par(d.sftpordner));
    sftp.cuser = decrypt_ord(par(d.sftpuser));
    sftp.cpassword = decrypt_ord(par(d.sftppasswort));
    sftp.cprivatekeyfile = decrypt_ord(par(d.sftpschluessel));
    sftp.cprivatekeypassword = decrypt_ord(par(d.sftpschluesselpasswort));
    // Without a key file a password is required. With one, the file must exist and its passphrase
    // must be set; a key without a passphrase counts as incomplete.
    const bool complete =
        !sftp.cserver.isEmpty() && !sftp.cuser.isEmpty() && !serverFolder.isEmpty() && sftp.nportnr > 0 &&
        (sftp.cprivatekeyfile.isEmpty()
             ? !sftp.cpassword.isEmpty()
             : QFileInfo::exists(sftp.cprivatekeyfile) && !sftp.cprivatekeypassword.isEmpty());
    if (!complete) {
        MsgInfo(QStringLiteral("Die Parameter für die Übertragung der SEPA-Datei sind nicht vollständig!"));
        return false;
    }
    const QStringList names = csepadateien.split(u',', Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Dateien zur Übertragung gefunden!"));
        return false;
    }
    // A key login sends no password; the connector still asks for one.
    if (sftp.cpassword.isEmpty())
        sftp.cpassword = sftp.cprivatekeypassword;
    if (!sftp.open() || !sftp.chdir(serverFolder))
        return false;
    bool ok = true;
    for (const QString &n : names) {
        const QString name = n.trimmed();
        if (!sftp.putfile(QDir(csepapath).filePath(name), name)) {
            MsgInfo(QStringLiteral("Bei der Übertragung der Datei '") + name +
                    QStringLiteral("'ist ein Fehler aufgetreten!"));
            // The remaining files are still sent and the connection is still closed, but the run
            // will not be marked as sent.
            ok = false;
        }
    }
    sftp.close();
    return ok;
}

// Sends the files named in csepadateien from csepapath. The setting is either the word SFTP, in
// any case, or a target folder for the copy; when empty, its default value is used. Needs only
// nsepanr, csepadateien, csepapath and the data environment, which is what xsepabatch::eachwritten
// fills into a new writer.
bool xsepa::sendsepafile()
{
    const SettingDef &central = sepaSettingDefs().dtapfadzentral;
    QString target = sepaText(central);
    if (target.isEmpty())
        target = central.defaultValue().toString();
    bool ok;
    if (target.trimmed().compare(u"SFTP", Qt::CaseInsensitive) == 0) {
        ok = sendpersftp();
    } else {
        ok = sendpercopy(target);
    }
    // The record is read afresh by its number, since this object need not be the one that made the
    // run. The status changes only when every file got through; after a partial failure it stays,
    // and another call sends all files again.
    if (ok && boSEPA.read(nsepanr)) {
        boSEPA.ds.set(QStringLiteral("status"), QStringLiteral("übertragen"));
        boSEPA.write();
    }
    return ok;
}

} // namespace kita
