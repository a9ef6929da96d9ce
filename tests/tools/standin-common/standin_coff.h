// The COFF file of the stand-in linker, which the stand-in hex converter
// reads: the layout of the target tool chain's COFF files (magic 0x1236, a
// file header of 20 bytes, an optional header of 28, a header of 40 bytes per
// section, a symbol table of 18-byte entries and the string table), with the
// sections' sizes and addresses but without their contents (the stand-in
// assembler encodes no instructions).  Section sizes count 2 bytes per
// program address unit, as the target's files do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TStandinCoffSection {
  std::string Name;
  bool IsCode = true;
  unsigned long long Address = 0;  // program address units (data: bytes)
  unsigned long long Units = 0;
};

struct TStandinCoffSymbol {
  std::string Name;
  uint32_t Value = 0;   // its address
  int16_t Section = 0;  // 1-based
  bool Global = false;
};

inline void Standin_Put(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint64_t Standin_Get(const std::string& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

inline std::string Standin_Coff(const std::vector<TStandinCoffSection>& sections,
                                const std::vector<TStandinCoffSymbol>& symbols) {
  std::string strings;
  auto name_field = [&strings](const std::string& name, bool section) {
    std::string field;
    if (name.size() <= 8) {
      field = name;
      field.resize(8, '\0');
    } else if (section) {
      field = "/" + std::to_string(4 + strings.size());
      field.resize(8, '\0');
      strings += name + '\0';
    } else {
      Standin_Put(field, 0, 4);
      Standin_Put(field, 4 + strings.size(), 4);
      strings += name + '\0';
    }
    return field;
  };
  const size_t symbolTable = 20 + 28 + 40 * sections.size();
  std::string bytes;
  Standin_Put(bytes, 0x1236, 2);
  Standin_Put(bytes, sections.size(), 2);
  Standin_Put(bytes, 0, 4);
  Standin_Put(bytes, symbolTable, 4);
  Standin_Put(bytes, symbols.size(), 4);
  Standin_Put(bytes, 28, 2);
  Standin_Put(bytes, 0x0107, 2);
  bytes.append(28, '\0');
  for (const TStandinCoffSection& s : sections) {
    bytes += name_field(s.Name, true);
    Standin_Put(bytes, s.Address, 4);
    Standin_Put(bytes, s.Address, 4);
    Standin_Put(bytes, s.Units * 2, 4);
    bytes.append(12, '\0');   // no contents, relocations or line numbers
    Standin_Put(bytes, 0, 4);
    Standin_Put(bytes, s.IsCode ? 0x20 : 0x80, 4);
  }
  for (const TStandinCoffSymbol& s : symbols) {
    bytes += name_field(s.Name, false);
    Standin_Put(bytes, s.Value, 4);
    Standin_Put(bytes, static_cast<uint16_t>(s.Section), 2);
    Standin_Put(bytes, 0, 2);
    bytes += static_cast<char>(s.Global ? 2 : 3);
    bytes += '\0';
  }
  Standin_Put(bytes, 4 + strings.size(), 4);
  return bytes + strings;
}

// The code and data sections of a stand-in COFF file; false when the bytes
// are not one.
inline bool Read_Standin_Coff(const std::string& bytes, std::vector<TStandinCoffSection>& sections) {
  sections.clear();
  if (bytes.size() < 48 || Standin_Get(bytes, 0, 2) != 0x1236)
    return false;
  const size_t count = Standin_Get(bytes, 2, 2);
  const size_t headers = 20 + Standin_Get(bytes, 16, 2);
  if (headers + 40 * count > bytes.size())
    return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = headers + 40 * i;
    TStandinCoffSection s;
    s.Name = std::string(bytes.data() + at, 8).c_str();
    s.Address = Standin_Get(bytes, at + 12, 4);
    s.Units = Standin_Get(bytes, at + 16, 4) / 2;
    s.IsCode = (Standin_Get(bytes, at + 36, 4) & 0x20) != 0;
    sections.push_back(s);
  }
  return true;
}
