// The data library's globals, named as the procedures name them:
// GLO:DRIVERPEGAR is GLO::DRIVERPEGAR.get() and .set(…). They are shared by
// every thread (see platform/core/shared_value.h), except the two that carry
// one call's data from a form to the list it opens, one instance per thread.
#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::GLO {

// The server's text concatenation operator, used to join ANO and MES in
// period comparisons. Both engines answer "||".
inline Shared<std::string> DRIVERPEGAR{"||"};

// Sign-on and working period, set by the host.
inline Shared<Text<20>> CIAUSR;   // company of the user
inline Shared<Text<2>> BODEGA;    // current warehouse
inline Shared<Text<4>> ANO;       // year of the working period
inline Shared<Text<2>> MES;       // month of the working period, "01" to "12"
inline Shared<Text<30>> USUARIO;  // user written into rows and the activity log
inline Shared<Text<4>> GRUPO;     // that user's group
inline Shared<Text<10>> IDSEDE;   // the site this installation works for (a setting)
inline Shared<Text<10>> PREFIJOCNS;  // the consecutive series a procedure is about to draw from
inline Shared<Text<60>> EMPRESA;  // the company's name, from its EPR row
inline Shared<Text<12>> NIT;      // the company's tax identification number

// The cost type of the current warehouse (BDG:TIPO_COSTO), set by the
// windows that call the stock functions.
inline Shared<Text<1>> TIPO_COSTO;
// The composed filter or statement text of the procedure that ran last.
inline Shared<std::string> FILTRADO;

// The billing agreement and the posting-date window (both days included)
// that a caller hands the agreement request list.
inline Shared<Text<20>> CONVENIO;
inline Shared<Date> F_INICIAL;
inline Shared<Date> F_FINAL;

// Date and time of the report being run, printed in its page headers.
inline Shared<Date> FECHA;
inline Shared<ClockTime> HORA;

// Handed to the classifier value lists and the commercial-unit list.
inline thread_local Text<20> INDICE;  // the classifier being worked on
inline thread_local Text<4> UND;      // the warehouse unit of the line being edited

}  // namespace velt1::GLO
