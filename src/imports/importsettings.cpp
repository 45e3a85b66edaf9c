#include "imports/importsettings.h"

#include "util/appcontext.h"
#include "util/platformdefaults.h"

namespace kita {

const ImportSettingDefs &importSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    const QString imp = "Import";
    // clang-format off
    static const ImportSettingDefs defs{
        setting("txtQuellPfad", St::System, imp, "QuellPfad", "Quellpfad der Anmeldungen (XML)", Ty::Folder),
        setting("txtZielPfad", St::System, imp, "ZielPfad", "Zielpfad der verarbeiteten Anmeldungen", Ty::Folder),
        // Where older installations read the staff set from the root of drive C.
        setting("txtMABPfad", St::System, imp, "MABPfad", "Ordner des Personaldatensatzes", Ty::Folder)
            .defaultFrom([] { return Value(defaultDocumentsFolder()); }),
    };
    // clang-format on
    return defs;
}

QString importText(const SettingDef &d)
{
    const IniScope scope = d.store == SettingStore::User ? IniScope::User : IniScope::System;
    const QString stored = appContext().ini(scope).get(d.section, d.key).trimmed();
    return stored.isEmpty() ? d.defaultValue().toString().trimmed() : stored;
}

} // namespace kita
