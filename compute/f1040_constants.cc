/*
 * Looks up the three amounts, in cents, by filing status; status 3 has a nonzero benefits base
 * only when lived_apart is Y.
 */
#include "compute/f1040_constants.h"

namespace orvika {

FilingConstants filing_constants(char status, char lived_apart) {
  switch (status) {
    case '2':
    case '5':
      return {545000, 65000, 3200000};
    case '3':
      return {272500, 65000, lived_apart == 'Y' ? 2500000 : 0};
    case '4':
      return {475000, 80000, 2500000};
    default:
      return {325000, 80000, 2500000};
  }
}

}  // namespace orvika
