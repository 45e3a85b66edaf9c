#pragma once

namespace kita {

class xapplication;

// Lets the form framework ask the logged-in user for rights (uiHooks().rightsResolver
// and adminRightResolver): the rights of a form's area when it opens, and the
// administrator right. Registers the business objects of the clients, client groups
// and bank accounts, gives a user record the rights of its role
// (dataHooks().rolePermResolver), and creates the system tables of the module once
// the client login has opened the data. Its start steps: userlogin (the login of
// the program's user on the system folder's user table) and userlogout (the logout stamp).
void installUsers(xapplication &app);
// The right a batch run asks for, answered for the logged-in user (ioHooks().batchRight).
void installRunRight();

} // namespace kita
