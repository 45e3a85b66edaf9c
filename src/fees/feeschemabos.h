#pragma once

#include "data/bo.h"

#include <QString>
#include <optional>

namespace kita {

// A fee schema (BEITRSMA): how the fees of its agreements are collected. Its fee types
// stand in its templates.
//
// Removing a schema: refused while agreements, vouchers or billing runs name it (they
// would lose the rhythm and months they are billed by). Otherwise its templates go with
// it; with lmovetovorlage they move to another schema instead (the standard schema, else
// the one made first), and a schema without templates becomes one template there under
// its name with its fee types. A moved template keeps its name unless the other schema
// has one of that name; then it is "<schema> - <template>". It is never that schema's
// standard template.
class boBeitrsma : public xbo
{
public:
    static const QString kInUse;    // "Das Beitragsschema '%1' wird ..."
    static const QString kNoTarget; // "Es gibt kein anderes Beitragsschema ..."

    boBeitrsma();
    bool lmovetovorlage = false;

    // The schema that takes the templates of schema bsmanr: the standard schema, else
    // the one made first; 0 when there is no other, -1 when the schemes cannot be read.
    qint64 getzielschema(qint64 bsmanr);
    // Removes the schema with what belongs to it in one transaction; false (the reason
    // shown) when it is refused or failed, and then nothing has changed.
    bool deleteschema(qint64 bsmanr);

protected:
    bool beforedeletedataset() override;
};

// A fee template (BVORLAGE): up to eight fee types of a schema that fill a new agreement.
class boBVorlage : public xbo
{
public:
    boBVorlage();
    // The template a schema shows first: its standard template, else the first by name;
    // 0 when it has none. The flag is the editor's and changes nothing here.
    qint64 getvaliddataset(qint64 bsmanr, bool flag = true);
    // The template a new agreement starts on: the active one of the standard schema, else of
    // the schema made first that has one; 0 when there is no template at all.
    static qint64 getstandardvorlage();
    // Another template of the schema than idnr has the name (trimmed, any case); nothing when
    // the names cannot be read (told by the reader).
    [[nodiscard]] std::optional<bool> existsbvorlagenbez(const QString &bez, qint64 bsmanr, qint64 idnr = 0);
};

} // namespace kita
