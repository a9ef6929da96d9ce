/*
 * Moves whole texts and line lists between disk and memory, in binary mode for the texts so that
 * no line ending is translated, and turns a failed copy or folder creation into an exception.
 */
#include "tests/support/test_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"

void Write_Text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Read_Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TLineList Read_Lines(const std::string& path)
{
    TLineList lines;
    Load_Lines(path, lines);
    return lines;
}

void Write_Script(const std::string& path, const std::string& text)
{
    Write_Text(path, text);
    // Write_Text has closed the file by now, so the script is complete before it becomes
    // executable.
    chmod(path.c_str(), 0755);
}

void Copy_Or_Throw(const std::string& from, const std::string& to)
{
    if (!Copy_File(from, to))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}

void Make_Folders(const std::string& path)
{
    // With an error_code the call doesn't throw its own exception; a folder that already exists is
    // no error.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw std::runtime_error("cannot make " + path);
}
