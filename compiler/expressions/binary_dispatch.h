// The binary-operation dispatcher: folds the signed and complemented integer
// constants of the operation interface into plain constants, looks the
// operation's signature and operator up in the dispatch table, and calls the
// one generator member that the table names (through the generator
// registry), or reports the table's message.
//
// The dispatch table is rules over three classes of signatures: integer
// (left and right from B C T W D, destination from A B T W D), float (at
// least one F, no X) and double (at least one X, without TFX, TXA, TXB, TXT,
// TXW, TXD, TXF, TXX, FTX, XTF, XFA and XFT); 331 signatures in all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TSignatureClass : uint8_t {
    scNone,      // not a signature of the table
    scInteger,
    scFloat,
    scDouble,
};

enum TDispatchForm : uint8_t {
    dfNoSignature,       // the signature is not in the table
    dfNoEntry,           // the signature has no entry for this operator
    dfCall,              // call Member
    dfDwordDestination,  // call Member (destination letter W) on the low word, then clear the upper word
    dfSignedDwordToDouble,  // call Member into WREG0 as a dword, then convert it signed into the double
    dfMessage,           // report Message with MessageText
};

struct TDispatchEntry {
    TDispatchForm Form = dfNoSignature;
    std::string Member;            // "Integer_addition_BCW"
    int32_t Message = 0;
    std::string_view MessageText;
};

TSignatureClass Signature_Class(std::string_view signature);
// Error 1 for operand types that no operation takes.
void Report_Unsupported_Combination();
// The table's entry for a signature (after folding) and an operator code.
TDispatchEntry Dispatch_Table_Entry(std::string_view signature, int32_t operatorCode);

// The value of a constant operand text after its "S" (negated) or "N"
// (complemented) prefix, as decimal text (Signed_Constant_Text).
std::string Fold_Constant_Text(const std::string& text, char kind);

// Dispatches the operation that the operation interface describes.
void Dispatch_Binary_Operation();
