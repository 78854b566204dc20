// The inactivation browse: the requests of the user's company and warehouse
// of which nothing was delivered, in every state, with all their items;
// "Inactivar" puts a registered or authorised one into state "9".
#pragma once

namespace velt1::requests {

void BrwPAFINAC();

}  // namespace velt1::requests
