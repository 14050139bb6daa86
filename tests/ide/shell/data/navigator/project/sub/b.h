/* Declares b without parameters; its empty definition is in b.c. */
void b(void);
