#pragma once
// The program's parts started, once, before any window opens: the wording
// of a held month, the parties it knows (and the adaptors of their rows),
// the connection a late answer writes through (the program's of the
// moment: 注销 and a new login replace it), and the words for a late answer
// that could not be written. The program and every test program start
// here, so that whatever started the program, a late answer reaches the
// run's database and is said the same way.
void StartProgram();
