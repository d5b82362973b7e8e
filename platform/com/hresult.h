#pragma once
// HRESULT values: the Windows codes the model interfaces speak, and the system's own codes.
#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT MakeHResult(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000Bu);

// The system's own codes.
constexpr HRESULT MR_E_START_FAILED = MakeHResult(0xC0500001u);   // run code until start-up succeeds
constexpr HRESULT MR_E_CHECK_FAILED = MakeHResult(0xC0500010u);   // workspace check reported errors
constexpr HRESULT MR_E_NOT_FOUND = MakeHResult(0xC0500012u);      // key or name look-up found nothing
constexpr HRESULT MR_E_GENERATION_FAILED = MakeHResult(0xC0500013u);
constexpr HRESULT MR_E_JOB_FAILED = MakeHResult(0xC050007Cu);
constexpr HRESULT MR_E_READ_ONLY = MakeHResult(0xC0500020u);      // write refused: element is read-only
constexpr HRESULT MR_E_LOCKED = MakeHResult(0xC0500021u);         // write refused: element is locked
constexpr HRESULT MR_E_NAME_INVALID = MakeHResult(0xC0500022u);   // short name not an identifier
constexpr HRESULT MR_E_NAME_EXISTS = MakeHResult(0xC0500023u);    // short name taken in the namespace
constexpr HRESULT MR_E_WRONG_KIND = MakeHResult(0xC0500024u);     // element of a kind the operation refuses
constexpr HRESULT MR_E_FILE_FORMAT = MakeHResult(0xC0500030u);    // a file could not be read
constexpr HRESULT MR_E_FILE_WRITE = MakeHResult(0xC0500031u);     // a file could not be written
constexpr HRESULT MR_E_CHECK_UNAVAILABLE = MakeHResult(0xC060000Bu);
constexpr HRESULT E_CYCLIC_DEFINITION = MakeHResult(0xC0600028u);  // a walk over type references loops

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// VARIANT_BOOL as the model interfaces use it: only -1 counts as set.
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr VARIANT_BOOL ToVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
constexpr bool IsVariantTrue(VARIANT_BOOL v) { return v == VARIANT_TRUE; }
