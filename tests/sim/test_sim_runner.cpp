// The runner: one call from assembler text to variables, the stop reasons,
// and the sim24 command-line front end.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

// A program in the shape the compiler writes: equates, absolute RAM
// sections with ".set" byte names, start-up code, the program, the END loop.
const char* kProgram = R"(;----------------------------------------------------------
; a test program
;----------------------------------------------------------
.file "prog.bas"
    .equ porta, 0x02c2
    .equ portah, 0x02c3
c=0
z=1
  .section .sys16_0x0850,address(0x0850),bss
.global tq0
tq0: .space 2
.def tq0
  .val tq0
  .scl 2
  .size 2
  .type 016
.endef
.set tq0h, 0x0851
  .section .user32_0x0852,address(0x0852),bss
.global total
total: .space 4
.set totalh, 0x0853
.global ratio
ratio: .space 4
.global big
  .section .user64_0x085a,address(0x085a),bss
big: .space 8
  .section .user8_0x0862,address(0x0862),bss
.global _b
_b: .space 1
.global sb
sb: .space 1
  .section .users_0x0864,address(0x0864),bss
.global name
name: .space 6
.text
galvex_code_start_:
.def galvex_main_start_
.val galvex_main_start_
.scl 2
.type 041
.endef
.global __reset
.global galvex_main_start_
galvex_main_start_:
__reset:
    mov.w #0x0870,w15
    mov.w #0x08e8,w0
    mov.w w0,splim
    nop
    mov.w #0x5678,w0
    mov.w w0,total
    mov.w #0x1234,w0
    mov.w w0,total+2
    mov.w #0x0000,w0
    mov.w w0,ratio
    mov.w #0x3fc0,w0
    mov.w w0,ratio+2
    mov.w #0x3ff8,w0
    mov.w w0,big+6
    mov.b #200,w0
    mov.b wreg,_b
    mov.b #0xfe,w0
    mov.b wreg,sb
    mov.w #0x6948,w0
    mov.w w0,name
    clr.b name+2
1:
    bra 1b
    .end
    this line is after .end and never read
)";

TEST(SimRunner, OneCallFromTextToVariables) {
  sim24::Machine m = sim24::run_asm(kProgram);
  ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
  EXPECT_EQ(m.dword("total"), 0x12345678u);
  EXPECT_EQ(m.word("total"), 0x5678);
  EXPECT_EQ(m.byte("totalh"), 0x56);
  EXPECT_EQ(m.float32("ratio"), 1.5f);
  EXPECT_EQ(m.float64("big"), 1.5);
  EXPECT_EQ(m.byte("_b"), 200);
  EXPECT_EQ(m.sbyte("_b"), -56);
  EXPECT_EQ(m.sbyte("sb"), -2);
  EXPECT_EQ(m.string("name"), "Hi");
  EXPECT_EQ(m.format("name", sim24::Type::String), "\"Hi\"");
  EXPECT_EQ(m.format("ratio", sim24::Type::Float), "1.5");
  EXPECT_EQ(m.format("sb", sim24::Type::SByte), "-2");
  EXPECT_EQ(m.symbol("porta"), 0x02C2);
  EXPECT_EQ(m.result().source, "bra 1b");
  EXPECT_EQ(m.result().line, 69);
  // Names are looked up as written, then without regard to case.
  EXPECT_EQ(m.dword("TOTAL"), 0x12345678u);
  EXPECT_THROW(m.word("no_such_variable"), std::out_of_range);
  // Inputs can be set before a run.
  m.reset();
  m.set_word("tq0", 77);
  m.set_float64("big", -2.25);
  EXPECT_EQ(m.sword("tq0"), 77);
  EXPECT_EQ(m.float64("big"), -2.25);
}

TEST(SimRunner, StopReasons) {
  // Step limit
  sim24::Machine m = sim24::run_asm("    .text\n__reset:\n2:  inc w0,w0\n    bra 2b\n", {}, 1000);
  EXPECT_EQ(m.result().reason, sim24::Stop::StepLimit);
  EXPECT_EQ(m.result().steps, 1000u);
  // The END loop may also be "bra $" or a goto to itself.
  m = sim24::run_asm("    .text\n__reset:\n    bra $\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop);
  m = sim24::run_asm("    .text\n__reset:\nhere: goto here\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop);
  // Sleep and reset instructions
  m = sim24::run_asm("    .text\n__reset:\n    pwrsav #0\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Sleep);
  m = sim24::run_asm("    .text\n__reset:\n    reset\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Reset);
  // Without __reset the run starts at the first instruction of the code;
  // an entry label can be chosen.
  m = sim24::run_asm("    .text\n    mov #7,w0\n1:  bra 1b\n");
  EXPECT_EQ(m.w(0), 7);
  sim24::Options o;
  o.entry = "second";
  m = sim24::run_asm("    .text\n__reset:\n    mov #7,w0\nsecond:\n    mov #8,w1\n1:  bra 1b\n", o);
  EXPECT_EQ(m.w(0), 0);
  EXPECT_EQ(m.w(1), 8);
  // Predefined symbols.
  o = {};
  o.symbols = {{"limit", 1234}};
  m = sim24::run_asm("    .text\n__reset:\n    mov #limit,w0\n1:  bra 1b\n", o);
  EXPECT_EQ(m.w(0), 1234);
}

// Runs a program without a shell and returns its exit code and stdout.
int run_tool(const std::vector<std::string>& args, std::string& out) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    close(fd[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimRunner, CommandLineTool) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("sim24_cli_" + std::to_string(::getpid()) + ".asm");
  std::ofstream(file) << kProgram;
  std::string out;
  int rc = run_tool({SIM24_TOOL, file.string(), "--print", "total", "--print", "sb:sbyte", "--print",
                     "ratio:float", "--print", "name:string", "--print", "_b"},
                    out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("total=305419896\n"), std::string::npos) << out;
  EXPECT_NE(out.find("sb=-2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ratio=1.5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("name=\"Hi\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("_b=200\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stopped: end loop"), std::string::npos) << out;

  out.clear();
  rc = run_tool({SIM24_TOOL, file.string(), "--steps", "3"}, out);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("stopped: step limit"), std::string::npos) << out;

  std::ofstream(file) << "    .text\n__reset:\n    bogus w0\n";
  out.clear();
  rc = run_tool({SIM24_TOOL, file.string()}, out);
  EXPECT_EQ(rc, 2);
  fs::remove(file);
}

// The front end's device options: a character LCD on the default pins
// shows what the program wrote, the I2C trace shows a start and a stop.
TEST(SimRunner, CommandLineToolDevices) {
  namespace fs = std::filesystem;
  const std::string ports =
      "    .equ PORTB, 0x2CA\n"
      "    .equ LATB, 0x2CC\n"
      "    .equ TRISB, 0x2C8\n"
      "    .text\n"
      "__reset:\n"
      "    clr.w LATB\n";
  const std::string pulse = "    bset.b LATB,#2\n    bclr.b LATB,#2\n";
  const std::string wait = "    repeat #200\n    nop\n";
  const std::string lcd = ports + "    mov.w #0xFF03,w0\n    mov.w w0,TRISB\n" +
                          "    mov.w #0x0020,w0\n    mov.w w0,LATB\n" + pulse + wait +   // four-bit function set
                          "    mov.w #0x0048,w0\n    mov.w w0,LATB\n" + pulse +         // 'A', high nibble
                          "    mov.w #0x0018,w0\n    mov.w w0,LATB\n" + pulse + wait +  // low nibble
                          "1:\n    bra 1b\n";
  const std::string i2c = ports + "    bclr.b TRISB,#0\n    nop\n    bset.b TRISB,#0\n1:\n    bra 1b\n";
  fs::path file = fs::temp_directory_path() / ("sim24_dev_" + std::to_string(::getpid()) + ".asm");
  std::ofstream(file) << lcd;
  std::string out;
  EXPECT_EQ(run_tool({SIM24_TOOL, file.string(), "--lcd", "--xtal", "4"}, out), 0) << out;
  EXPECT_NE(out.find("lcd1=|A                   |\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" data 65\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("violations"), std::string::npos) << out;
  std::ofstream(file) << i2c;
  out.clear();
  EXPECT_EQ(run_tool({SIM24_TOOL, file.string(), "--i2c"}, out), 0) << out;
  EXPECT_NE(out.find("i2c=S P\n"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run_tool({SIM24_TOOL, file.string(), "--xtal", "x"}, out), 2);
  fs::remove(file);
}

// The front end lays out the vector table of the program's device, named
// by --device or by the Device line of the program beside the file, so a
// timer handler is entered from the command line too.
TEST(SimRunner, CommandLineToolTakesTheHandlersInterrupts) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sim24_irq_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string body =
      "    .equ IFS0, 0x0084\n"
      "    .equ IEC0, 0x0094\n"
      "    .equ IPC0, 0x00A4\n"
      "    .equ TMR1, 0x0100\n"
      "    .equ PR1, 0x0102\n"
      "    .equ T1CON, 0x0104\n"
      "    .section .ticks_0x0900,address(0x0900),bss\n"
      "ticks: .space 2\n"
      "    .text\n"
      "__reset:\n"
      "    mov #99,w0\n"
      "    mov w0,PR1\n"
      "    bset IEC0,#3\n"
      "    mov #0x8000,w0\n"
      "    mov w0,T1CON\n"
      "    mov #1000,w1\n"
      "2:  dec w1,w1\n"
      "    bra nz,2b\n"
      "    clr T1CON\n"
      "1:  bra 1b\n"
      "__T1Interrupt:\n"
      "    inc ticks\n"
      "    bclr IFS0,#3\n"
      "    retfie\n";
  std::ofstream(dir / "tick.bas") << "' ticks\nDevice 33FJ64MC802\n";
  std::ofstream(dir / "tick.asm") << ".file \"tick.bas\"\n" << body;
  std::ofstream(dir / "plain.asm") << body;
  for (const auto& [file, device] : {std::pair<const char*, const char*>{"tick.asm", nullptr},
                                     {"plain.asm", "24fj64ga002"}}) {
    std::string out;
    std::vector<std::string> args = {SIM24_TOOL, (dir / file).string(), "--print", "ticks"};
    if (device) args.insert(args.end(), {"--device", device});
    EXPECT_EQ(run_tool(args, out), 0) << out;
    // The loop's 3000 cycles and the handler's own: about 30 periods of 100.
    const size_t at = out.find("ticks=");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_GE(std::stoi(out.substr(at + 6)), 28) << file << ": " << out;
  }
  std::string out;
  EXPECT_EQ(run_tool({SIM24_TOOL, (dir / "plain.asm").string(), "--print", "ticks"}, out), 0) << out;
  EXPECT_NE(out.find("ticks=0\n"), std::string::npos) << "no device, no vector table: " << out;
  fs::remove_all(dir);
}

// The front end reports the instruction clock that the device's default
// configuration selects and the chip's time of the run: one loop of 1000
// passes, 3000 cycles on the F and H cores, 4998 on the E core whose taken
// branches take 4.
TEST(SimRunner, CommandLineToolReportsTheClockAndTheTime) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("sim24_clock_" + std::to_string(::getpid()) + ".asm");
  std::ofstream(file) << "    .text\n__reset:\n    mov #1000,w1\n2:  dec w1,w1\n    bra nz,2b\n1:  bra 1b\n";
  const struct {
    const char* device;
    const char* clock;
    const char* time;
  } cases[] = {
      {"24FJ64GA002", "clock=FRCDIV 2000000 Hz\n", "time=1500.000 us\n"},    // FRC 8 MHz / 2, Fosc / 2
      {"33FJ64MC802", "clock=FRCDIV 3685000 Hz\n", "time=814.111 us\n"},     // FRC 7.37 MHz, Fosc / 2
      {"33EP512MU810", "clock=FRCDIV 3685000 Hz\n", "time=1356.309 us\n"},   // 4998 cycles
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(run_tool({SIM24_TOOL, file.string(), "--device", c.device}, out), 0) << out;
    EXPECT_NE(out.find(c.clock), std::string::npos) << c.device << ": " << out;
    EXPECT_NE(out.find(c.time), std::string::npos) << c.device << ": " << out;
  }
  fs::remove(file);
}

}  // namespace
