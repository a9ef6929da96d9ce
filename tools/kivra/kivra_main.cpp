// Kivra, the preprocessor of the merged program.  It is started with the
// merged file's path and rewrites the file in place with the preprocessed
// program; every line keeps its [file,line] prefix.  This version passes the
// program through unchanged.
//
// Messages go to standard output, one per line, in the form the loader
// reads: "error:<file number>:<line index>: <text>" (or "warning:...").
// Exit code 0 on success, 1 on failure.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::printf("error:1:0: Kivra expects the merged file as its only argument\n");
    return 1;
  }
  const std::string path = argv[1];
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::printf("error:1:0: Cannot read the merged file %s\n", path.c_str());
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      std::printf("error:1:0: Cannot read the merged file %s\n", path.c_str());
      return 1;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    std::printf("error:1:0: Cannot write the merged file %s\n", path.c_str());
    return 1;
  }
  return 0;
}
