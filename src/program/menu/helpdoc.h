#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// One topic of a help project with the fields the documentation comments fill.
struct HelpTopic
{
    QString name;
    QString type; // "CLASSMETHOD" or "CLASSHEADER"
    QString parent;
    QString cls;
    QString method;
    QString body;
    QString remarks;
    QString returns;
    QString syntax;
    QString seealso;
    QString parameters;
    QString page; // the topic's HTML page, relative to the project
};

// A help project in the Qt Help format: the project file (.qhp) with the topics as a
// table of contents and keywords, and one HTML page per topic beside it. The fields
// of a topic are kept in its page, so that a project read back can be added to.
class HelpProject
{
public:
    // Reads the project; a file that does not exist yet is a new, empty project.
    bool open(const QString &qhpFile);
    // Writes the project file and every topic's page; false when a file cannot be written.
    bool save();

    HelpTopic *find(const QString &name);
    // Adds a topic, or takes the existing one of that name (type, class and method are
    // set anew; its parent stays).
    HelpTopic &add(const QString &name, const QString &type, const QString &cls, const QString &method,
                   const QString &parent);

    QString file() const { return m_file; }
    QString lastError() const { return m_error; }
    QList<HelpTopic> topics;

private:
    QString pageName(const QString &topic) const;
    QString m_file;
    QString m_error;
};

// The documentation comments of a source file ("**-" lines) turned into topics: function
// topics of a program file under the topic `under`; the progress callback gets the text
// "Funktionen dokumentiert" for each topic. The number of topics written.
int documentFunctions(const QStringList &lines, const QString &under, HelpProject &project,
                      const std::function<void(const QString &)> &progress = {});
// Class and method topics of a class library in its text form (DEFINE CLASS … AS …,
// PROCEDURE/FUNCTION … ENDPROC, ENDDEFINE).
int documentClasses(const QStringList &lines, const QString &under, HelpProject &project,
                    const std::function<void(const QString &)> &progress = {});

// The help projects' files: settings of the installation, with defaults in the program's
// help folder.
QString frameworkHelpProject();
QString programHelpProject();

} // namespace kita
