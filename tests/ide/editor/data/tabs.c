#include <16F877A.h>

void main(void)
{
	int	x;
	x = 1;	// one TAB
		x++;
  	foo(x);		/* two */
}	
