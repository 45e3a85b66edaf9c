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
        setting("txtGenImportPfad", St::User, imp, "GenImportPfad", "Ordner der letzten Importdatei", Ty::Folder)
            .defaultFrom([] { return Value(appContext().path(Folder::Tmp)); }),
    };
    // clang-format on
    return defs;
}

namespace {

const IniProfile &importIni(const SettingDef &d)
{
    return appContext().ini(d.store == SettingStore::User ? IniScope::User : IniScope::System);
}

} // namespace

QString importText(const SettingDef &d)
{
    return importText(d, d.defaultValue().toString().trimmed());
}

QString importText(const SettingDef &d, const QString &ownDefault)
{
    const QString stored = importIni(d).get(d.section, d.key).trimmed();
    return stored.isEmpty() ? ownDefault : stored;
}

bool storeImportText(const SettingDef &d, const QString &value)
{
    return importIni(d).set(d.section, d.key, Value(value));
}

} // namespace kita
