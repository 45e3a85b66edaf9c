/*
 * Carries one record through creating, reading, saving, discarding and deleting, with the business
 * object as store and the host as link to the controls. beginnedit leads to newdataset or
 * readdataset, which run hooks around handing the record out; endedit turns a mode into a save, an
 * undo or a deletion. savedataset takes the record back from the controls before it checks and
 * writes. Saves refused inside an open transaction wait in a list shared by the modules until a
 * refused save finds no transaction open. writeuseredit applies the same conflict questions to a
 * business object without a module.
 */
#include "ui/editmodul.h"

#include "ui/xformlogic.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QList>
#include <utility>

namespace kita {

// A host overrides what it needs; the defaults do nothing, and the two checks agree so that they
// never block a save or a right.
EditModuleHost::~EditModuleHost() = default;
void EditModuleHost::setallds(const QString &, Record &, bool) {}
void EditModuleHost::getallds(const QString &, Record &, bool) {}
bool EditModuleHost::requiredfilled(bool)
{
    return true;
}
void EditModuleHost::refreshactivecontrol() {}
void EditModuleHost::getdefaultinputvalues(const QString &) {}
bool EditModuleHost::formallowed(QChar, bool)
{
    return true;
}
QString EditModuleHost::formname() const
{
    return QString();
}
QString EditModuleHost::fieldcaption(const QString &) const
{
    return QString();
}

void EditModuleHost::readagain() {}

namespace {

// Modules whose save was refused for another workstation's changes inside a caller's
// transaction (an address stored with its person): asked when the outermost save ends.
QList<xeditmodul *> &refusedInTransaction()
{
    static QList<xeditmodul *> modules;
    return modules;
}

} // namespace

xeditmodul::xeditmodul(std::unique_ptr<xbo> bo) : m_bo(std::move(bo))
{
    // bo must not be null, as it is used at once and by nearly every method without a check.
    m_bo->init();
}

xeditmodul::~xeditmodul()
{
    // The shared list holds bare pointers, so a module that goes away while its question is
    // pending must leave it.
    refusedInTransaction().removeAll(this);
}

// A hook without an entry, or with an empty function, counts as agreement. Only the results of the
// three Before hooks are looked at by the callers here; a false from the others changes nothing.
bool xeditmodul::run(Hook hook)
{
    const auto it = m_hooks.constFind(int(hook));
    return it == m_hooks.constEnd() || !*it || (*it)(*this);
}

void xeditmodul::handout()
{
    if (m_host)
        m_host->setallds(m_bo->cdsid, m_bo->ds, lallcontrolsinmodul);
}

// A null letter needs no right. With a module id the user's right for that module decides; without
// one the host's form does, which also gets the message flag.
bool xeditmodul::allowed(QChar letter, bool message)
{
    if (letter.isNull())
        return true;
    if (cmoduleid.isEmpty())
        return m_host ? m_host->formallowed(letter, message) : true;
    if (userAllowed(cmoduleid, letter))
        return true;
    if (message)
        MsgInfo(noRightText());
    return false;
}

// A new record may be stored with the right to add records, any other with the edit right.
bool xeditmodul::saveAllowed()
{
    return allowed(u'e', false) || (lnew && allowed(u'n', false));
}

bool xeditmodul::beginnedit(const Value &key, const Value &parentKey)
{
    // Set before newdataset, which reads it to choose the form of new_.
    vforeignkey = parentKey;
    bool ok;
    if (key.isString() && key.toString().startsWith(QStringLiteral("~NEW~"))) {
        ok = newdataset();
    } else {
        ok = readdataset(key);
        if (!ok)
            prompter().message(Prompter::Icon::Error, QStringLiteral("Datensatz nicht gefunden!"),
                               QStringLiteral("Modul-Init"));
    }
    return ok;
}

bool xeditmodul::newdataset()
{
    if (!beforenewdataset())
        return false;
    lnew = vforeignkey.isNull() ? m_bo->new_() : m_bo->new_(vforeignkey);
    if (!lnew)
        return false;
    if (lgetdefaultinputvalues && m_host)
        m_host->getdefaultinputvalues(cdefaultinputvaluekey.isEmpty() ? m_host->formname()
                                                                      : cdefaultinputvaluekey);
    // Runs after the host's stored input values, so a hook can overwrite them, and before handout,
    // so the controls get the result.
    setdefaultvalues();
    afternewdataset();
    handout();
    afternewsetdataset();
    afterinitdataset();
    return true;
}

bool xeditmodul::readdataset(const Value &key, bool fresh)
{
    if (!m_bo->read(m_bo->transformkey(key), fresh || lreread))
        return false;
    lnew = false;
    afterreaddataset();
    handout();
    afterinitdataset();
    return true;
}

bool xeditmodul::endedit(const QString &modeIn)
{
    // Case and outer blanks do not matter: " undo " becomes "UNDO". A mode that matches none of
    // the names below ends in a save.
    QString mode = modeIn.trimmed().toUpper();
    if (mode.isEmpty())
        mode = QStringLiteral("NOPROMPT");
    if (mode == u"PROMPT") {
        switch (MsgYesNoCancel(cmsgsavechanges)) {
        case YesNoCancel::Yes:
            mode = QStringLiteral("NOPROMPT");
            break;
        case YesNoCancel::No:
            mode = QStringLiteral("UNDO");
            break;
        case YesNoCancel::Cancel:
            return false;
        }
    }
    if (mode == u"DELETE") {
        // Deleting needs the edit right as saving does.
        if (!allowed(u'e', true))
            return false;
        cendaction = QStringLiteral("D");
        return deletedataset(true);
    }
    if (mode == u"UNDO") {
        cendaction = QStringLiteral("D");
        // A new record is removed without a question, though beforedeletedataset still runs.
        if (lnew) {
            deletedataset(false);
        } else if (m_bo->lactive) {
            // Read the stored record again, so the discarded entries cannot be saved later.
            m_bo->read(m_bo->getkey(), true);
            handout();
            afterinitdataset();
        }
        return true;
    }
    // Without the right nothing is written, and the caller must not take it for a save.
    if (!saveAllowed()) {
        MsgInfo(noRightText());
        return false;
    }
    cendaction = QStringLiteral("S");
    return savedataset();
}

bool xeditmodul::savedataset()
{
    if (m_host) {
        // The focused control's pending entry must reach its field before the record is collected
        // and checked, or the last typed value would be missed.
        m_host->refreshactivecontrol();
        m_host->getallds(m_bo->cdsid, m_bo->ds, lallcontrolsinmodul);
        if (!m_host->requiredfilled(lallcontrolsinmodul))
            return false;
    }
    if (!beforesavedataset())
        return false;
    // A refusal for another workstation's changes is asked about here, with the reload.
    const bool asked = m_bo->askConflictByCaller;
    m_bo->askConflictByCaller = true;
    const bool written = writedataset();
    m_bo->askConflictByCaller = asked;
    if (!written) {
        // The contains test keeps a module refused twice in one transaction from being asked
        // twice.
        if ((!m_bo->conflictFields().isEmpty() || m_bo->goneMeanwhile()) &&
            !refusedInTransaction().contains(this))
            refusedInTransaction().append(this);
        if (!m_bo->inTransaction()) {
            // The list is emptied before the questions, so a save started while they are open
            // begins with a fresh one.
            const QList<xeditmodul *> refused = std::exchange(refusedInTransaction(), {});
            for (xeditmodul *m : refused)
                m->tellrefusal();
        }
        return false;
    }
    aftersavedataset();
    // Cleared after aftersavedataset, so that hook can still tell a new record from an edited one.
    lnew = false;
    return true;
}

bool xeditmodul::offerreload()
{
    if (m_bo->conflictFields().isEmpty() || m_bo->inTransaction())
        return false;
    EditModuleHost *host = m_host;
    const QString text = m_bo->conflictMessage(
        [host](const QString &f) { return host ? host->fieldcaption(f) : QString(); }, true);
    if (!MsgYesNo(text)) {
        m_bo->keepConflictValues();
        return false;
    }
    if (!readdataset(m_bo->getkey(), true))
        return false;
    if (host)
        host->readagain();
    return true;
}

bool xeditmodul::tellrefusal()
{
    if (m_bo->goneMeanwhile() && !m_bo->inTransaction()) {
        MsgErr(xbo::deletedMessage());
        return false;
    }
    return offerreload();
}

bool writeuseredit(xbo &bo, const std::function<QString(const QString &)> &caption,
                   const std::function<void()> &readagain, const QStringList &fields,
                   const std::function<void()> &kept)
{
    const bool asked = bo.askConflictByCaller;
    bo.askConflictByCaller = true;
    const bool written = fields.isEmpty() ? bo.write() : bo.writefields(fields);
    bo.askConflictByCaller = asked;
    // Asked only once the store's transaction has ended, so that nobody waits on the answer.
    if (written || bo.inTransaction())
        return written;
    if (bo.goneMeanwhile())
        return MsgErr(xbo::deletedMessage());
    if (bo.conflictFields().isEmpty())
        return false;
    // Either answer ends in false, because this store wrote nothing.
    if (MsgYesNo(bo.conflictMessage(caption, true))) {
        if (readagain)
            readagain();
    } else {
        bo.keepConflictValues();
        if (kept)
            kept();
    }
    return false;
}

bool xeditmodul::deletedataset(bool ask)
{
    if (!beforedeletedataset())
        return false;
    if (ask && !confirmdelete())
        return false;
    if (!m_bo->delete_())
        return false;
    afterdeletedataset();
    lnew = false;
    return true;
}

bool xeditmodul::confirmdelete()
{
    return MsgNoYes(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"));
}

bool xeditmodul::blankedit()
{
    m_bo->blankdataset();
    handout();
    return true;
}

bool xeditmodul::refreshedit(const Value &key)
{
    // A null key stands for the current record; if that has none either, the read is skipped and
    // the error shown.
    const Value k = key.isNull() ? m_bo->getkey() : key;
    if (k.isNull() || !readdataset(k, true)) {
        MsgErr(QStringLiteral("Aktiver Datensatz im Editmodul kann nicht aktualisiert werden!"));
        return false;
    }
    return true;
}

QString xeditmodul::gettaskref() const
{
    return taskReference(m_bo->cdsid, astr(m_bo->getkey()));
}

} // namespace kita
