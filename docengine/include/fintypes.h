#pragma once
// The kinds of money record that the finance tables share: financial records (rec_type), budget
// headings (bdg_type, first letter) and bank movements (through their direction bmv_s_deb). The
// letters are stored as they stand.
//
//   R  collection (income)           counts in budgets and bank balances
//   E  payment (expenditure)         counts in budgets and bank balances
//   C  outstanding collection        counts nowhere
//   D  outstanding payment           counts nowhere
//   ?  no kind yet (a new object's)

enum FinancialRecType : char {
    frtCollection = 'R',
    frtPayment = 'E',
    frtOutstandingCollection = 'C',
    frtOutstandingPayment = 'D',
    frtNone = '?',
};

// Forgets the finance answers kept for the process (that budgets are not in use); ResetEngineState
// calls it.
void ResetFinanceState();
