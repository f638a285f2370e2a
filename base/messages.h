// The numbered messages of the status row, by name. A text's first
// character is its kind: '1' an error (beep, held about two seconds), '0' a
// status note; it is not shown.
#pragma once

namespace orvika {

namespace msg {
inline constexpr int kNoForms = 0;              // FORMS.S90 file not found
inline constexpr int kInvalidTempDrive = 1;     // Invalid drive for temp work file
inline constexpr int kInvalidValue = 2;         // Invalid value
inline constexpr int kNoTempSpace = 3;          // Not enough temp work space
inline constexpr int kNoMemory = 4;             // Insufficient memory
inline constexpr int kDisketteError = 5;        // Diskette error (probably full)
inline constexpr int kInvalidFilename = 6;      // Invalid filename
inline constexpr int kTempNotReady = 7;         // Drive for temp work disk not ready
inline constexpr int kNoZepta = 8;              // ZEPTA.S90 file not found
inline constexpr int kCantDelete1040 = 9;       // Can't delete 1040
inline constexpr int kDiskError = 10;           // Disk drive error
inline constexpr int kCantWriteReturn = 11;     // Can't write tax return to disk
inline constexpr int kNoReturnInMemory = 12;    // Must first load a tax return into memory
inline constexpr int kNoReturns = 13;           // No tax returns on diskette
inline constexpr int kPrinterNotReady = 14;     // Printer not ready. Correct and press any key.
inline constexpr int kNoSupportingDetail = 15;  // No supporting detail for this line
inline constexpr int kTooManyForms = 16;        // Can't support any more forms
inline constexpr int kOverriding = 17;          // Calculated field is being overridden
inline constexpr int kCalculated = 18;          // Returning field to calculated mode
inline constexpr int kTempFileError = 19;       // Error with temp storage file
inline constexpr int kChainTooDeep = 20;        // Can't chain any more forms to this form
inline constexpr int kNotJoint = 21;            // Not filing joint return
inline constexpr int kMaxCopies = 22;           // Max number of copies in use
inline constexpr int kLoading = 23;             // Loading tax return...
inline constexpr int kBadPath = 24;             // Drive and/or path invalid.
inline constexpr int kNoScreens = 25;           // SCREEN.S90 file not found
inline constexpr int kMaxListed = 26;           // Max number of returns listed
inline constexpr int kWorking = 27;             // Working.  Please wait...
inline constexpr int kLoadError = 28;           // Error loading tax return
inline constexpr int kSupportPresent = 29;      // Entry not permitted. Supporting form present.
inline constexpr int kNotAvailable = 30;        // Form not available in this Orvika version.
inline constexpr int kBadDate = 31;             // Bad date format. Enter as MM-DD-YY (01-01-91)
inline constexpr int kWorkFileInUse = 32;       // Work file in use by another Orvika
inline constexpr int kSorting = 37;             // Sorting directory...
inline constexpr int kReading = 39;             // Reading directory...
inline constexpr int kNoPrintFile = 40;         // Print file for form not found
inline constexpr int kNoLaserSoftware = 41;     // Laser Forms Software not installed
inline constexpr int kOverLimits = 42;          // Calculator result exceeds Orvika limits
}  // namespace msg

// The text with its kind character; "" for an unused number.
const char* message_text(int n);

}  // namespace orvika
