#pragma once

#include "data/bo.h"

#include <memory>
#include <utility>

namespace kita {

class RowUnit;

// A record as an import holds it: it is read, made new and filled like any record, but it has
// no store of its own. It is stored, deleted or handed as its own class only to the holder of
// the unit of the row (RowUnit, imports/importbase.h), so that neither the import nor a helper
// it hands the record to (of another module, a call or two deeper, in a struct) writes it
// beside every unit, where a kill or a failed commit would leave half of what the import did.
// This one stands for a record held elsewhere (by a service of another module); Imported<R>
// holds its own.
class ImportedBo
{
public:
    explicit ImportedBo(xbo &record)
        : ds(record.ds), ckeyfield(record.ckeyfield), cautokeymode(record.cautokeymode), cname(record.cname),
          cerror(record.cerror), m_bo(record)
    {
    }
    ImportedBo(const ImportedBo &) = delete;
    ImportedBo &operator=(const ImportedBo &) = delete;

    Record &ds;
    const QString &ckeyfield;
    QString &cautokeymode;
    QString &cname;
    QString &cerror;

    bool new_(const Value &arg = Value()) { return m_bo.new_(arg); }
    bool read(const Value &key, bool reread = false) { return m_bo.read(key, reread); }
    Value getkey() const { return m_bo.getkey(); }
    QString geterror() { return m_bo.geterror(); }
    bool adderror(const QString &text) { return m_bo.adderror(text); }
    QChar getfieldtype(const QString &field) const { return m_bo.getfieldtype(field); }
    int getfieldlen(const QString &field) const { return m_bo.getfieldlen(field); }
    const BoTableDef &afields() const { return m_bo.afields(); }
    Value readValue(const QString &field) const { return m_bo.readValue(field); }
    qint64 find(const QString &condition) { return m_bo.find(condition); }
    qint64 find(const QString &field, const Value &value) { return m_bo.find(field, value); }
    bool isNew() const { return m_bo.lnew; }
    void setDataEnv(const DataEnv &env) { m_bo.setDataEnv(env); }

    // The record for what only reads it (a protocol's note of who was written).
    const xbo &view() const { return m_bo; }
    // The record whole, for what sets what only its class knows, in the unit of its row.
    xbo &in(const RowUnit &) { return m_bo; }

private:
    friend class RowUnit;
    xbo &m_bo;
};

namespace detail {
template <class R> struct HeldRecord
{
    R held;
};
} // namespace detail

// A record of class R an import holds and fills; stored only through the unit of its row.
template <class R> class Imported : private detail::HeldRecord<R>, public ImportedBo
{
public:
    Imported() : ImportedBo(this->held) {}

    const R &view() const { return this->held; }
    R &in(const RowUnit &) { return this->held; }
};

// A record made by its data id (BoFactory), held and filled by an import as Imported<R> is.
class ImportedMade : private detail::HeldRecord<std::unique_ptr<xbo>>, public ImportedBo
{
public:
    // made must not be null.
    explicit ImportedMade(std::unique_ptr<xbo> made)
        : detail::HeldRecord<std::unique_ptr<xbo>>{std::move(made)}, ImportedBo(*this->held)
    {
    }
};

} // namespace kita
