#pragma once
// The programs outside ours that the workbook tests ask: the Python oracles
// (Debian's /usr/bin/python3 with python3-xlrd and python3-openpyxl) and
// LibreOffice, where it is installed.

#include "Shell.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tabrix::test {

// Runs the Python script at `scriptPath` with `arguments` and returns the JSON
// object it prints; {"error": ...} when it cannot be run or prints no JSON.
inline QJsonObject runPythonScript(const std::string &scriptPath, const std::vector<std::string> &arguments)
{
    std::string command = std::string(kSystemPython) + " " + shellQuote(scriptPath);
    for (const std::string &argument : arguments)
        command += " " + shellQuote(argument);
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(commandOutput(command)));
    if (!doc.isObject())
        return QJsonObject{{"error", "the oracle printed no JSON"}};
    return doc.object();
}

// Runs tests/workbook/<script> on `file`.
inline QJsonObject runPythonOracle(const std::string &script, const std::string &file)
{
    return runPythonScript(std::string(TABRIX_SOURCE_DIR) + "/tests/workbook/" + script, {file});
}

// The first sheet of `workbook` as LibreOffice shows it (UTF-8 CSV, cells as
// shown with their number formats), converted headless in `folder`; nothing
// when LibreOffice is not installed, "" when the conversion failed.
inline std::optional<std::string> libreOfficeCsv(const std::string &workbook, const std::filesystem::path &folder)
{
    const char *office = nullptr;
    for (const char *candidate : {"/usr/bin/soffice", "/usr/bin/libreoffice"}) {
        if (!office && std::filesystem::exists(candidate))
            office = candidate;
    }
    if (!office)
        return std::nullopt;
    const std::string command =
        std::string(office) + " -env:UserInstallation=file://" + (folder / "profile").string()
        + " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true'" + " --outdir "
        + shellQuote(folder.string()) + " " + shellQuote(workbook) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::string();
    std::ifstream in(folder / (std::filesystem::path(workbook).stem().string() + ".csv"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tabrix::test
