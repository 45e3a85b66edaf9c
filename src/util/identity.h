#pragma once

#include <QStringView>

// The program's identity: its names, version and instance id, in one place.
namespace kita::identity {

inline constexpr QStringView appName = u"Velnar-DIDI"; // `cappname`, the window caption
inline constexpr QStringView appId = u"VelnarDIVA";    // `cappid`, also the backup ident's app id
inline constexpr QStringView appExe = u"diva.exe";     // `cappexe`
inline constexpr QStringView version = u"7.5-5-3827 vom 04.02.2026"; // `cversion`
inline constexpr QStringView versionNumber = u"7509-311226";         // `cversionsnr`
inline constexpr QStringView versionBuild = u"3827";                 // `cversionbuild`
// The program's help file, below the program folder: the manual's table of contents (the
// help window shows HTML pages; a compiled Windows help file would not open here).
inline constexpr QStringView helpFileName = u"help/manual/help_toc.html";
inline constexpr QStringView iniFileName = u"diva.ini";
inline constexpr QStringView dbcName = u"DIDI";                   // `cdbcname`, the data container
inline constexpr QStringView backupIdentFileName = u"sysman.xml"; // `cbackupidentfilename`
inline constexpr QStringView regionVersion = u"KATH";             // `cgebietsversion`
// `cguid`: also names the single-instance lock.
inline constexpr QStringView guid = u"B0D25700-67A3-4DB5-AB83-78FCB730AECC";

} // namespace kita::identity
